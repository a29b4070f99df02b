// Template output: choosing and loading the template, and filling a working
// copy of it for each record.
#include "reports/template.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "measures/mealmaster_units.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/recipe_printout.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "platform/files.h"
#include "reports/listing.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace reports {

TemplateText LoadedTemplate{};

void TemplateText::Reset() {
  for (TemplateLine& l : Lines) l = {};
  Count = 0;
}

namespace {

namespace slot = nutrition::slot;
using platform::ShortString;

ShortString<15>& TemplateSetting(FileKind kind) {
  state::SettingsBlock& s = state::Settings;
  switch (kind) {
    case FileKind::Ingredient: return s.IngredientTemplate;
    case FileKind::Recipe: return s.RecipeTemplate;
    case FileKind::Meal: return s.MealTemplate;
    default: return s.PlanTemplate;
  }
}

// The directory part of a pattern ("sub/" of "sub/*.RCP").
std::string DirectoryPart(const std::string& pattern) {
  const std::size_t p = pattern.find_last_of("/\\:");
  return p == std::string::npos ? std::string() : pattern.substr(0, p + 1);
}

// Offers each file matching the pattern; 'Y' with the name taken, Esc, or
// 'N' when the list ended without a choice.
char PickTemplate(const std::string& pattern, std::string& answer) {
  const std::string where = DirectoryPart(pattern);
  platform::SearchRec rec;
  bool found = platform::FindFirst(pattern, platform::attr::AnyFile, rec);
  char choice = 'N';
  while (found) {
    if ((rec.Attributes & platform::attr::Directory) == 0) {
      choice =
          ui::AskChoice("Use " + rec.Name + " for template file", ui::Choices::YesNo, "OUTPUT BY TEMPLATE");
      if (choice == 'Y') {
        answer = where + rec.Name;
        break;
      }
      if (choice == ui::key::Escape || state::Unwinding()) break;
    }
    found = platform::FindNext(rec);
  }
  platform::TakeIoResult();
  return choice == 'Y' || choice == ui::key::Escape ? choice : 'N';
}

// The figures and nutrient texts every marker of a record reads.
struct Values {
  nutrition::NutrientTotals Totals{};
  food::IngredientRecord Texts{};  // the nutrient texts (ingredients: the record itself)
};

Values ValuesOf(FileKind kind, const void* record) {
  Values v;
  nutrition::ConvertedIngredient converted;
  std::memset(&converted, 0, sizeof converted);
  if (kind == FileKind::Ingredient) {
    v.Texts = *static_cast<const food::IngredientRecord*>(record);
    nutrition::IngredientToTotals(v.Texts, converted);
    std::memcpy(&v.Totals, &converted.Totals, sizeof v.Totals);
    return v;
  }
  if (kind == FileKind::Plan)
    std::memcpy(&v.Totals, static_cast<const food::PlanRecord*>(record)->Totals, sizeof v.Totals);
  else
    v.Totals = nutrition::StoredTotals(*static_cast<const food::RecipeRecord*>(record));
  std::memcpy(&converted.Totals, &v.Totals, sizeof v.Totals);
  food::ZeroRecord(v.Texts);
  nutrition::TotalsToIngredient(converted, v.Texts);
  return v;
}

std::string CostText(FileKind kind, const void* record, const nutrition::NutrientTotals& t) {
  float cost = t.Basic[slot::Cost];
  if (kind == FileKind::Recipe || kind == FileKind::Meal) {
    float servings = ui::NumberValue(static_cast<const food::RecipeRecord*>(record)->Servings.view());
    if (servings == 0) servings = 1;
    cost *= servings;
  }
  if (!(cost > 0)) return "ERROR";
  return nutrition::FixedNumber(cost, 7, 2);
}

// The lines of a recipe, meal or plan.
struct LineFields {
  const ShortString<5>* Quantities;
  const ShortString<3>* Measures;
  const ShortString<20>* Names;
  int Count;
};

LineFields LinesOf(FileKind kind, const void* record) {
  if (kind == FileKind::Plan) {
    const auto& p = *static_cast<const food::PlanRecord*>(record);
    return {p.Quantities, p.Measures, p.ItemNames, food::PlanLines};
  }
  const auto& r = *static_cast<const food::RecipeRecord*>(record);
  return {r.Quantities, r.Measures, r.ItemNames, food::RecipeLines};
}

// The line number nn after a line marker at p, or 0 when there is none.
int LineNumberAt(const std::string& line, std::size_t p, int count) {
  if (p + 2 > line.size()) return 0;
  const char a = line[p], b = line[p + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  const int n = (a - '0') * 10 + (b - '0');
  return n >= 1 && n <= count ? n : 0;
}

// Replaces the first occurrence of the marker.
void ReplaceFirst(std::string& line, const std::string& marker, int width, const std::string& value,
                  Justification justification, bool zero = false) {
  const std::size_t p = line.find(marker);
  if (p == std::string::npos) return;
  ReplaceMarker(line, p, static_cast<int>(marker.size()), width, value, justification, zero);
}

// Every marker + nn of the line; value(n) is what line n gives.
template <typename ValueOf>
void ReplaceNumbered(std::string& line, const std::string& marker, int count, Justification justification,
                     ValueOf value) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t p = line.find(marker, from);
    if (p == std::string::npos) return;
    const int n = LineNumberAt(line, p + marker.size(), count);
    if (n == 0) {
      from = p + 1;
      continue;
    }
    int width = 0;
    Justification how = justification;
    const std::string v = value(n, width, how);
    const std::size_t before = line.size();
    ReplaceMarker(line, p, static_cast<int>(marker.size()) + 2, width, v, how, false);
    // Go on after the value, which may hold an '&' of its own.
    from = std::min(line.size(), p + line.size() + marker.size() + 2 - before);
  }
}

// Whether a line that refers to recipe or plan lines refers only to empty ones.
bool OnlyEmptyLines(const std::string& line, const LineFields& lines) {
  bool any = false;
  for (const char* marker : {"&QTY", "&MS", "&MM", "&INGRED"}) {
    const std::string m = marker;
    for (std::size_t p = line.find(m); p != std::string::npos; p = line.find(m, p + 1)) {
      const int n = LineNumberAt(line, p + m.size(), lines.Count);
      if (n == 0) continue;
      any = true;
      if (!lines.Names[n - 1].empty()) return false;
    }
  }
  return any;
}

const char* const VitaminMarkers[] = {"&VIT__A", "&VITB_1", "&VIT_B2", "&VIT_B6", "&VITB12", "&VIT__C",
                                      "&VIT__D", "&VIT__E", "&VITFOL", "&VITNIA", "&VITPAN"};
const char* const MineralMarkers[] = {"&MIN_CA", "&MIN_MG", "&MIN_ZN", "&MIN_MN",
                                      "&MIN__K", "&MIN__P", "&MIN_FE", "&MIN_CU"};
const char* const FatMarkers[] = {"&_MUFA", "&_PUFA", "&__SFA", "&FIBER"};
const char* const ExchangeMarkers[] = {"&X_MILK", "&XBREAD", "&XVEGIE", "&XFRUIT",
                                       "&X__FAT", "&XLOFAT", "&XMDFAT", "&XHIFAT"};

// The markers of one line, in the order they are replaced.
void FillLine(std::string& line, Justification j, FileKind kind, const void* record, const Values& v) {
  const bool ingredient = kind == FileKind::Ingredient;
  const food::IngredientRecord* ing = ingredient ? static_cast<const food::IngredientRecord*>(record) : nullptr;
  const food::RecipeRecord* rec =
      kind == FileKind::Recipe || kind == FileKind::Meal ? static_cast<const food::RecipeRecord*>(record)
                                                         : nullptr;
  const food::PlanRecord* plan = kind == FileKind::Plan ? static_cast<const food::PlanRecord*>(record) : nullptr;

  const std::string name = ing ? ing->Name.str() : rec ? rec->Name.str() : plan->Name.str();
  ReplaceFirst(line, "&NAME", 20, name, j);
  if (ing) ReplaceFirst(line, "&COMMENT", 31, ing->Comment.str(), j);
  if (kind == FileKind::Meal) ReplaceFirst(line, "&COMMENT", 76, food::MealComment(*rec).str(), j);
  if (plan) ReplaceFirst(line, "&COMMENT", 30, plan->Comment.str(), j);
  if (rec) ReplaceFirst(line, "&SV", 3, rec->Servings.str(), j);
  if (ing) ReplaceFirst(line, "&MS", 3, ing->Measurement.str(), j);
  if (kind == FileKind::Recipe) ReplaceFirst(line, "&CUISINE", 15, rec->Cuisine.str(), j);
  if (ing) ReplaceFirst(line, "&SECTION", 15, ing->Section.str(), j);
  if (kind == FileKind::Meal) ReplaceFirst(line, "&CATEGORY", 15, rec->Cuisine.str(), j);

  if (!ingredient) {
    const LineFields lines = LinesOf(kind, record);
    ReplaceNumbered(line, "&QTY", lines.Count, j, [&](int n, int& width, Justification& how) {
      width = 5;
      if (how == Justification::True) how = Justification::Right;
      return lines.Quantities[n - 1].str();
    });
    ReplaceNumbered(line, "&MS", lines.Count, j, [&](int n, int& width, Justification&) {
      width = 3;
      return lines.Measures[n - 1].str();
    });
    ReplaceNumbered(line, "&INGRED", lines.Count, j, [&](int n, int& width, Justification&) {
      width = 20;
      return lines.Names[n - 1].str();
    });
    // The MealMaster unit code of the line's measurement, in its two
    // columns.  A measurement without a code leaves them blank and stands at
    // the front of the text after them (past the blank that follows the
    // marker in the form), so that nothing of the line is lost.
    ReplaceNumbered(line, "&MM", lines.Count, j, [&](int n, int& width, Justification&) {
      width = 2;
      if (lines.Names[n - 1].empty()) return std::string();
      const std::string measurement = ui::Trim(lines.Measures[n - 1].view());
      const std::string unit = measures::MealMasterUnit(measurement);
      if (!unit.empty() || measurement.empty()) return unit;
      const std::string front = "   " + measurement;
      width = static_cast<int>(front.size());
      return front;
    });
  } else {
    ReplaceFirst(line, "&SUPPLIER", 15, ing->Supplier.str(), j);
    ReplaceFirst(line, "&DESCRIPTION", 71, ing->Description.str(), j);
    ReplaceFirst(line, "&INVENTORY", 4, food::InStock(*ing).str(), j);
    ReplaceFirst(line, "&OQTY", 5, ing->OtherQuantity.str(), j);
    ReplaceFirst(line, "&VQTY", 5, ing->VolumeQuantity.str(), j);
    ReplaceFirst(line, "&OMEAS", 3, ing->OtherMeasure.str(), j);
    ReplaceFirst(line, "&VMEAS", 3, ing->VolumeMeasure.str(), j);
  }

  const food::IngredientRecord& t = v.Texts;
  for (int i = 0; i < 11; ++i) ReplaceFirst(line, VitaminMarkers[i], 7, t.Vitamins[i].str(), j, true);
  for (int i = 0; i < 8; ++i) ReplaceFirst(line, MineralMarkers[i], 7, t.Minerals[i].str(), j, true);
  for (int i = 0; i < 4; ++i) ReplaceFirst(line, FatMarkers[i], 6, t.Minerals[8 + i].str(), j, true);
  for (int i = 0; i < 8; ++i) ReplaceFirst(line, ExchangeMarkers[i], 7, t.Exchanges[i].str(), j, true);
  ReplaceFirst(line, "&__FAT", 6, t.Fat.str(), j, true);
  ReplaceFirst(line, "&_PROT", 6, t.Protein.str(), j, true);
  ReplaceFirst(line, "&_CARB", 6, t.Carbohydrate.str(), j, true);
  ReplaceFirst(line, "&SODIU", 6, t.Sodium.str(), j, true);
  ReplaceFirst(line, "&_CHOL", 6, t.Cholesterol.str(), j, true);
  ReplaceFirst(line, "&USER1", 6, t.UserValue1.str(), j, true);
  ReplaceFirst(line, "&USER2", 6, t.UserValue2.str(), j, true);
  const char* const shares[] = {"&%F", "&%P", "&%C"};
  for (int i = 0; i < 3; ++i) {
    const float share = v.Totals.Basic[slot::PercentFat + i];
    ReplaceFirst(line, shares[i], 2, std::isfinite(share) ? std::to_string(std::lround(share)) : "?", j, true);
  }
  ReplaceFirst(line, "&CAL", 8, ui::FormatNumber(v.Totals.Basic[slot::Calories], 8), j, true);
  ReplaceFirst(line, "&COST", 7, CostText(kind, record, v.Totals), j, true);
}

}  // namespace

std::string TemplateName(FileKind kind) { return TemplateSetting(kind).str(); }

void ReplaceMarker(std::string& line, std::size_t p, int markerLength, int width, std::string value,
                   Justification justification, bool zeroForEmpty) {
  if (p > line.size()) return;
  line.erase(p, static_cast<std::size_t>(markerLength));
  if (zeroForEmpty && value.empty()) value.assign(1, '0');
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  switch (justification) {
    case Justification::Right:
      if (value.size() < w) value.insert(0, w - value.size(), ' ');
      break;
    case Justification::Left:
    case Justification::True: value.resize(w, ' '); break;
    default: break;
  }
  line.insert(p, value);
  if (line.size() > static_cast<std::size_t>(TemplateLineLength)) line.resize(TemplateLineLength);
}

bool ChooseTemplate(FileKind kind) {
  std::string answer = TemplateSetting(kind).str();
  for (;;) {
    ui::ShowCursor();
    const std::uint8_t ended = ui::PromptLine(answer, "INPUT Form (Use wildcard for List. E.g. \"TEMPLATE.*\") ",
                                              15, ui::NameChars(), answer, "OUTPUT BY TEMPLATE");
    answer = ui::Trim(answer);
    if (answer.empty() || ended != ui::key::NextField) return false;
    if (answer.find_first_of("*?") != std::string::npos) {
      std::string chosen;
      const char c = PickTemplate(answer, chosen);
      if (state::Unwinding()) return false;
      if (c != 'Y') continue;
      answer = chosen;
    }
    if (answer.size() > sizeof TemplateSetting(kind).Text) {
      ui::ShowMessage("Template name too long, at most 15 characters", "", 30);
      continue;
    }
    platform::TextFile file;
    if (!platform::OpenText(file, answer, platform::TextMode::Read)) {
      platform::TakeIoResult();
      ui::ShowMessage("file not found", "", 30);
      continue;
    }
    platform::CloseText(file);
    platform::TakeIoResult();
    TemplateSetting(kind) = answer;
    return true;
  }
}

int LoadTemplate(FileKind kind) { return LoadTemplateFile(TemplateSetting(kind).str()); }

int LoadTemplateFile(const std::string& name) {
  LoadedTemplate.Reset();
  platform::TextFile file;
  if (!platform::OpenText(file, name, platform::TextMode::Read, platform::TextFor::People)) {
    const int code = platform::TakeIoResult();
    return code != 0 ? code : 2;
  }
  Justification justification = Justification::None;
  bool skipEmpty = false;
  std::string line;
  while (LoadedTemplate.Count < TemplateLines && platform::ReadLine(file, line)) {
    if (line.size() > static_cast<std::size_t>(TemplateLineLength)) line.resize(TemplateLineLength);
    if (!line.empty() && line[0] == '!') {
      const std::string upper = ui::UpperCase(line);
      if (upper.find("JUSTIFY") != std::string::npos) {
        static const std::pair<const char*, Justification> words[] = {{"NONE", Justification::None},
                                                                      {"RIGHT", Justification::Right},
                                                                      {"LEFT", Justification::Left},
                                                                      {"TRUE", Justification::True}};
        for (const auto& [word, how] : words)
          if (upper.find(word) != std::string::npos) justification = how;
      }
      if (upper.find("SKIP EMPTY") != std::string::npos) skipEmpty = true;
      if (upper.find("KEEP EMPTY") != std::string::npos) skipEmpty = false;
      continue;
    }
    LoadedTemplate.Lines[LoadedTemplate.Count++] = {line, justification, skipEmpty};
  }
  platform::CloseText(file);
  return platform::TakeIoResult();
}

void FillTemplate(FileKind kind, const void* record) {
  ui::NutritionOutputActive = true;
  const Values values = ValuesOf(kind, record);
  const bool lined = kind != FileKind::Ingredient;
  const LineFields lines = lined ? LinesOf(kind, record) : LineFields{nullptr, nullptr, nullptr, 0};
  for (int i = 0; i < LoadedTemplate.Count; ++i) {
    const TemplateLine& source = LoadedTemplate.Lines[i];
    if (lined && source.SkipEmpty && OnlyEmptyLines(source.Text, lines)) continue;
    std::string line = source.Text;
    if (kind == FileKind::Recipe && line.find("&DIRECTIONS") != std::string::npos) {
      nutrition::PrintDirections(static_cast<const food::RecipeRecord*>(record)->Directions);
      continue;
    }
    if (line.find('&') != std::string::npos) FillLine(line, source.Justification, kind, record, values);
    ui::WriteLineToOutput(line);
  }
  ui::NutritionOutputActive = false;
}

bool LoadTemplateForListing(FileKind kind) {
  if (LoadTemplate(kind) != 0) return false;
  ui::NoPageBreaks = true;
  // A MealMaster template makes a file for other recipe programs, which
  // keeps its CR LF line ends in every locale.
  ui::OutputForPrograms = false;
  for (int i = 0; i < LoadedTemplate.Count; ++i)
    if (LoadedTemplate.Lines[i].Text.find("Recipe via Meal-Master") != std::string::npos)
      ui::OutputForPrograms = true;
  return true;
}

}  // namespace reports

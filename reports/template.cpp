// Template output: choosing and loading the template, and filling a working
// copy of it for each record.
#include "reports/template.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <string>

#include "measures/mealmaster_units.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/recipe_printout.h"
#include "nutrition/report_text.h"
#include "platform/files.h"
#include "reports/listing.h"
#include "reports/listing_files.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace reports {

// Fills a plain text template with the values of one record at a time and writes the result to the
// report output. ChooseTemplate puts a file name into the settings, LoadTemplate reads that file
// into LoadedTemplate, and FillTemplate then runs once per record over the loaded lines.
// Directives are resolved while loading, so each stored line carries its own justification and
// skip flag. FillLine works on a copy of a line and passes its markers through ReplaceFirst or
// ReplaceNumbered to ReplaceMarker, which does the cutting and padding. InstallTemplates hands
// these steps to the listings as hooks.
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
  // The ':' counts as a separator too, so "C:*.RCP" gives "C:". PickTemplate puts this part in
  // front of the bare name that the search returns.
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

// The text a nutrient marker shows: an ingredient's own text, else the
// figure as TotalsToIngredient writes it into an ingredient's field of that
// width (nothing for 0).  Made only for a marker the line holds.
std::string FigureText(const food::IngredientRecord* ingredient, std::string_view own, float figure, int width) {
  if (ingredient != nullptr) return std::string(own);
  return figure != 0 ? ui::FormatNumber(figure, width) : std::string();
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
  // Exactly two digits are needed: "&QTY07" gives 7, while "&QTY7 " and "&QTY00" give 0, as does a
  // number above count.
  if (p + 2 > line.size()) return 0;
  const char a = line[p], b = line[p + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  const int n = (a - '0') * 10 + (b - '0');
  return n >= 1 && n <= count ? n : 0;
}

// The characters that follow an '&' in the line being filled, and how many
// '&'s it holds: a marker (each begins with one '&') whose second character
// is not among them is not in the line, and is not looked for.  A
// replacement takes the marker's '&' away and brings the value's; the
// characters after them are added (one no longer there stays among them,
// which only costs a look).
struct MarkerStarts {
  std::bitset<256> After;
  int Ampersands = 0;
  explicit MarkerStarts(const std::string& line) { Note(line, 0, line.size()); }
  // The '&'s at positions from .. to - 1.
  void Note(const std::string& line, std::size_t from, std::size_t to) {
    for (std::size_t p = line.find('&', from); p != std::string::npos && p < to; p = line.find('&', p + 1)) {
      After.set(p + 1 < line.size() ? static_cast<unsigned char>(line[p + 1]) : 0);
      ++Ampersands;
    }
  }
  // A marker at p replaced by `length` characters (those past the end of a
  // line cut to its length are not looked at).
  void Replaced(const std::string& line, std::size_t p, std::size_t length) {
    --Ampersands;
    if (p > 0 && p < line.size() && line[p - 1] == '&') After.set(static_cast<unsigned char>(line[p]));
    Note(line, p, p + length);
  }
  bool MayHold(std::string_view marker) const {
    return marker.size() < 2 || After.test(static_cast<unsigned char>(marker[1]));
  }
  bool Any() const { return Ampersands > 0; }
};

// Replaces the first occurrence of the marker with value(), which is made
// only when the marker is there.
template <typename Value>
void ReplaceFirstWith(std::string& line, MarkerStarts& starts, std::string_view marker, int width, Value value,
                      Justification justification, bool zero = false) {
  if (!starts.MayHold(marker)) return;
  const std::size_t p = line.find(marker);
  if (p == std::string::npos) return;
  const std::size_t length = ReplaceMarker(line, p, static_cast<int>(marker.size()), width, value(), justification, zero);
  starts.Replaced(line, p, length);
}

void ReplaceFirst(std::string& line, MarkerStarts& starts, std::string_view marker, int width,
                  std::string_view value, Justification justification, bool zero = false) {
  ReplaceFirstWith(line, starts, marker, width, [value] { return std::string(value); }, justification, zero);
}

// An ingredient's text of a basic figure (fat to the user nutrients).
std::string_view BasicText(const food::IngredientRecord& r, int k) {
  switch (k) {
    case slot::Fat: return r.Fat.view();
    case slot::Protein: return r.Protein.view();
    case slot::Carbohydrate: return r.Carbohydrate.view();
    case slot::Sodium: return r.Sodium.view();
    case slot::Cholesterol: return r.Cholesterol.view();
    case slot::UserValue1: return r.UserValue1.view();
    default: return r.UserValue2.view();
  }
}

// Every marker + nn of the line; value(n) is what line n gives.
template <typename ValueOf>
void ReplaceNumbered(std::string& line, MarkerStarts& starts, std::string_view marker, int count,
                     Justification justification, ValueOf value) {
  if (!starts.MayHold(marker)) return;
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
    const std::size_t length = ReplaceMarker(line, p, static_cast<int>(marker.size()) + 2, width, v, how, false);
    starts.Replaced(line, p, length);
    // Go on after the value, which may hold an '&' of its own.
    from = std::min(line.size(), p + line.size() + marker.size() + 2 - before);
  }
}

// Whether a line that refers to recipe or plan lines refers only to empty ones.
bool OnlyEmptyLines(const std::string& line, const LineFields& lines) {
  // Stays false for a line without numbered markers, so such a line is printed even under SKIP
  // EMPTY.
  bool any = false;
  for (const char* marker : {"&QTY", "&MS", "&MM", "&INGRED"}) {
    const std::string m = marker;
    for (std::size_t p = line.find(m); p != std::string::npos; p = line.find(m, p + 1)) {
      const int n = LineNumberAt(line, p + m.size(), lines.Count);
      if (n == 0) continue;
      any = true;
      // The item name alone decides whether a line is empty; a quantity or measure without a name
      // does not keep it.
      if (!lines.Names[n - 1].empty()) return false;
    }
  }
  return any;
}

constexpr std::string_view VitaminMarkers[] = {"&VIT__A", "&VITB_1", "&VIT_B2", "&VIT_B6", "&VITB12", "&VIT__C",
                                      "&VIT__D", "&VIT__E", "&VITFOL", "&VITNIA", "&VITPAN"};
constexpr std::string_view MineralMarkers[] = {"&MIN_CA", "&MIN_MG", "&MIN_ZN", "&MIN_MN",
                                      "&MIN__K", "&MIN__P", "&MIN_FE", "&MIN_CU"};
constexpr std::string_view FatMarkers[] = {"&_MUFA", "&_PUFA", "&__SFA", "&FIBER"};
constexpr std::string_view ExchangeMarkers[] = {"&X_MILK", "&XBREAD", "&XVEGIE", "&XFRUIT",
                                       "&X__FAT", "&XLOFAT", "&XMDFAT", "&XHIFAT"};

// The markers of one line, in the order they are replaced.  Once the line
// holds no '&' no marker is left to replace.
void FillLine(std::string& line, Justification j, FileKind kind, const void* record,
              const nutrition::NutrientTotals& totals) {
  const bool ingredient = kind == FileKind::Ingredient;
  const food::IngredientRecord* ing = ingredient ? static_cast<const food::IngredientRecord*>(record) : nullptr;
  const food::RecipeRecord* rec =
      kind == FileKind::Recipe || kind == FileKind::Meal ? static_cast<const food::RecipeRecord*>(record)
                                                         : nullptr;
  const food::PlanRecord* plan = kind == FileKind::Plan ? static_cast<const food::PlanRecord*>(record) : nullptr;

  MarkerStarts starts(line);
  const std::string_view name = ing ? ing->Name.view() : rec ? rec->Name.view() : plan->Name.view();
  ReplaceFirst(line, starts, "&NAME", 20, name, j);
  if (ing) ReplaceFirst(line, starts, "&COMMENT", 31, ing->Comment.view(), j);
  if (kind == FileKind::Meal) ReplaceFirst(line, starts, "&COMMENT", 76, food::MealComment(*rec).view(), j);
  if (plan) ReplaceFirst(line, starts, "&COMMENT", 30, plan->Comment.view(), j);
  if (rec) ReplaceFirst(line, starts, "&SV", 3, rec->Servings.view(), j);
  if (ing) ReplaceFirst(line, starts, "&MS", 3, ing->Measurement.view(), j);
  if (kind == FileKind::Recipe) ReplaceFirst(line, starts, "&CUISINE", 15, rec->Cuisine.view(), j);
  if (ing) ReplaceFirst(line, starts, "&SECTION", 15, ing->Section.view(), j);
  if (kind == FileKind::Meal) ReplaceFirst(line, starts, "&CATEGORY", 15, rec->Cuisine.view(), j);
  if (!starts.Any()) return;

  if (!ingredient) {
    const LineFields lines = LinesOf(kind, record);
    ReplaceNumbered(line, starts, "&QTY", lines.Count, j, [&](int n, int& width, Justification& how) {
      width = 5;
      if (how == Justification::True) how = Justification::Right;
      return lines.Quantities[n - 1].str();
    });
    ReplaceNumbered(line, starts, "&MS", lines.Count, j, [&](int n, int& width, Justification&) {
      width = 3;
      return lines.Measures[n - 1].str();
    });
    ReplaceNumbered(line, starts, "&INGRED", lines.Count, j, [&](int n, int& width, Justification&) {
      width = 20;
      return lines.Names[n - 1].str();
    });
    // The MealMaster unit code of the line's measurement, in its two
    // columns.  A measurement without a code leaves them blank and stands at
    // the front of the text after them (past the blank that follows the
    // marker in the form), so that nothing of the line is lost.
    ReplaceNumbered(line, starts, "&MM", lines.Count, j, [&](int n, int& width, Justification&) {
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
    ReplaceFirst(line, starts, "&SUPPLIER", 15, ing->Supplier.view(), j);
    ReplaceFirst(line, starts, "&DESCRIPTION", 71, ing->Description.view(), j);
    ReplaceFirst(line, starts, "&INVENTORY", 4, food::InStock(*ing).view(), j);
    ReplaceFirst(line, starts, "&OQTY", 5, ing->OtherQuantity.view(), j);
    ReplaceFirst(line, starts, "&VQTY", 5, ing->VolumeQuantity.view(), j);
    ReplaceFirst(line, starts, "&OMEAS", 3, ing->OtherMeasure.view(), j);
    ReplaceFirst(line, starts, "&VMEAS", 3, ing->VolumeMeasure.view(), j);
  }
  if (!starts.Any()) return;

  // The nutrient texts, written as "0" when empty.
  auto figure = [&](std::string_view marker, int width, std::string_view own, float value, int textWidth) {
    ReplaceFirstWith(line, starts, marker, width, [&] { return FigureText(ing, own, value, textWidth); }, j, true);
  };
  auto ownText = [&](auto member) { return ing ? member(*ing) : std::string_view(); };
  const nutrition::NutrientTotals& t = totals;
  for (int i = 0; i < 11; ++i)
    figure(VitaminMarkers[i], 7, ownText([i](const food::IngredientRecord& r) { return r.Vitamins[i].view(); }),
           t.Vitamins[i], 4);
  for (int i = 0; i < 8; ++i)
    figure(MineralMarkers[i], 7, ownText([i](const food::IngredientRecord& r) { return r.Minerals[i].view(); }),
           t.Minerals[i], 4);
  for (int i = 0; i < 4; ++i)
    figure(FatMarkers[i], 6, ownText([i](const food::IngredientRecord& r) { return r.Minerals[8 + i].view(); }),
           t.Minerals[8 + i], 4);
  for (int i = 0; i < 8; ++i)
    figure(ExchangeMarkers[i], 7,
           ownText([i](const food::IngredientRecord& r) { return r.Exchanges[i].view(); }), t.Exchanges[i], 4);
  static constexpr struct {
    std::string_view Marker;
    int Slot;
  } basic[] = {{"&__FAT", slot::Fat},         {"&_PROT", slot::Protein},    {"&_CARB", slot::Carbohydrate},
               {"&SODIU", slot::Sodium},      {"&_CHOL", slot::Cholesterol}, {"&USER1", slot::UserValue1},
               {"&USER2", slot::UserValue2}};
  for (const auto& b : basic) {
    const int k = b.Slot;
    figure(b.Marker, 6, ownText([k](const food::IngredientRecord& r) { return BasicText(r, k); }), t.Basic[k], 6);
  }
  if (!starts.Any()) return;
  static constexpr std::string_view shares[] = {"&%F", "&%P", "&%C"};
  for (int i = 0; i < 3; ++i) {
    const float share = t.Basic[slot::PercentFat + i];
    ReplaceFirstWith(
        line, starts, shares[i], 2, [share] { return std::isfinite(share) ? std::to_string(std::lround(share)) : "?"; }, j,
        true);
  }
  ReplaceFirstWith(line, starts, "&CAL", 8, [&] { return ui::FormatNumber(t.Basic[slot::Calories], 8); }, j, true);
  ReplaceFirstWith(line, starts, "&COST", 7, [&] { return CostText(kind, record, t); }, j, true);
}

}  // namespace

std::string TemplateName(FileKind kind) { return TemplateSetting(kind).str(); }

std::size_t ReplaceMarker(std::string& line, std::size_t p, int markerLength, int width, std::string value,
                          Justification justification, bool zeroForEmpty) {
  if (p > line.size()) return 0;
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
  return value.size();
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
    const bool marker = line.find('&') != std::string::npos;
    const bool directions = marker && line.find("&DIRECTIONS") != std::string::npos;
    LoadedTemplate.Lines[LoadedTemplate.Count++] = {line, justification, skipEmpty, marker, directions};
  }
  platform::CloseText(file);
  return platform::TakeIoResult();
}

void FillTemplate(FileKind kind, const void* record) {
  ui::NutritionOutputActive = true;
  // The figures every marker of the record reads.
  const nutrition::NutrientTotals totals = RecordTotals(kind, record);
  const bool lined = kind != FileKind::Ingredient;
  const LineFields lines = lined ? LinesOf(kind, record) : LineFields{nullptr, nullptr, nullptr, 0};
  for (int i = 0; i < LoadedTemplate.Count; ++i) {
    const TemplateLine& source = LoadedTemplate.Lines[i];
    if (!source.HasMarker) {
      ui::WriteLineToOutput(source.Text);
      continue;
    }
    if (lined && source.SkipEmpty && OnlyEmptyLines(source.Text, lines)) continue;
    if (kind == FileKind::Recipe && source.HasDirections) {
      nutrition::PrintDirections(static_cast<const food::RecipeRecord*>(record)->Directions);
      continue;
    }
    std::string line = source.Text;
    FillLine(line, source.Justification, kind, record, totals);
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

// ingredient_db: builds the shipped ingredient database from the USDA
// nutrient tables (ABBREV.txt, FOOD_DES.txt, WEIGHT.txt of Standard
// Reference release 21).
//
//   ingredient_db SOURCE-DIR STAPLES VARIANT OUT-DIR [VARIANT OUT-DIR ...]
//
// STAPLES is the list of plain names for the staples of everyday recipes
// (data/staples.txt).  An OUT-DIR of "-" lists the records on standard
// output instead.
//
// VARIANT is "american" (cups, spoons, ounces, pounds, pieces, as a home cook
// in the United States measures each food) or "metric" (kilograms and
// litres, pieces where a piece is the natural unit).  Each OUT-DIR receives
// INGRED.DAT, INGRED.KEY and INGOVER.KEY, written with the record store.
//
// Every food gets a readable name of at most 20 characters, unique without
// regard to case and the same from run to run (a staple its plain name);
// its long description; the store section of its food group; the
// measurement chosen for it with every figure scaled to one measurement;
// its volume and other equivalents from the household weights; and its
// exchanges.  Baby foods, fast food and restaurant items, branded products
// and the institutional "USDA Commodity" foods are left out.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "nutrition/nutrient_block.h"
#include "platform/files.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"

namespace {

// ---------------------------------------------------------------------------
// Source files

// The fields of one line: separated by '^', texts enclosed in '~'.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == '^') {
      fields.push_back(field);
      field.clear();
    } else if (c != '~' && c != '\r' && c != '\n') {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

bool ReadSource(const std::string& path, std::vector<std::vector<std::string>>& rows,
                std::size_t fieldCount) {
  platform::TextFile file;
  if (!platform::OpenText(file, path, platform::TextMode::Read)) {
    std::fprintf(stderr, "ingredient_db: cannot open %s (DOS error %d)\n", path.c_str(),
                 platform::TakeIoResult());
    return false;
  }
  std::string line;
  int number = 0;
  bool ok = true;
  while (platform::ReadLine(file, line)) {
    ++number;
    if (line.empty() || line == "\r") continue;
    auto fields = SplitFields(line);
    if (fields.size() != fieldCount) {
      std::fprintf(stderr, "ingredient_db: %s line %d has %zu fields, not %zu\n",
                   path.c_str(), number, fields.size(), fieldCount);
      ok = false;
      break;
    }
    rows.push_back(std::move(fields));
  }
  platform::TakeIoResult();
  platform::CloseText(file);
  if (platform::TakeIoResult() != 0) ok = false;
  return ok;
}

// A number field; empty means "not in the tables".
bool FieldValue(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}
bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// ---------------------------------------------------------------------------
// Foods

// The nutrients of the record, in the fields of ABBREV.txt (1-based field
// numbers of the SR21 abbreviated file) and the factor from its unit to the
// record's unit.
enum Nutrient {
  kFat, kProtein, kCarbohydrate, kSodium, kCholesterol,
  kVitaminA, kVitaminB1, kVitaminB2, kVitaminB6, kVitaminB12, kVitaminC, kVitaminE,
  kFolicAcid, kNiacin, kPantothenicAcid,
  kCalcium, kMagnesium, kZinc, kManganese, kPotassium, kPhosphorus, kIron, kCopper,
  kMonoFat, kPolyFat, kSaturatedFat, kFiber,
  kNutrientCount
};

struct NutrientSource {
  int field;      // 1-based field of ABBREV.txt
  double factor;  // from the USDA unit to the record's unit
};

// Vitamin E: SR21 gives mg of alpha-tocopherol; 1 IU of natural vitamin E is
// 0.67 mg of it.  Vitamin D is not in SR21 and stays empty.
constexpr double kIuPerMgVitaminE = 1 / 0.67;

constexpr NutrientSource kSources[kNutrientCount] = {
    {6, 1},    // fat g
    {5, 1},    // protein g
    {8, 1},    // carbohydrate by difference g
    {16, 1},   // sodium mg
    {46, 1},   // cholesterol mg
    {33, 1},   // vitamin A iu
    {22, 1},   // thiamin mg
    {23, 1},   // riboflavin mg
    {26, 1},   // vitamin B6 mg
    {32, 1},   // vitamin B12 mcg
    {21, 1},   // vitamin C mg
    {41, kIuPerMgVitaminE},  // vitamin E mg alpha-tocopherol -> iu
    {27, 1},   // folate, total mcg
    {24, 1},   // niacin mg
    {25, 1},   // pantothenic acid mg
    {11, 1},   // calcium mg
    {13, 1},   // magnesium mg
    {17, 1},   // zinc mg
    {19, 1},   // manganese mg
    {15, 1},   // potassium mg
    {14, 1},   // phosphorus mg
    {12, 1},   // iron mg
    {18, 1},   // copper mg
    {44, 1},   // monounsaturated fatty acids g
    {45, 1},   // polyunsaturated fatty acids g
    {43, 1},   // saturated fatty acids g
    {9, 1},    // total dietary fiber g
};

// A household measure of WEIGHT.txt: amount x description weighs grams.
struct Weight {
  int sequence;
  double amount;
  std::string description;  // lower case
  double grams;
  double GramsPerOne() const { return grams / amount; }
};

struct Food {
  std::string number;  // NDB number
  int group = 0;       // food group, 100 .. 3500
  std::string longDescription;
  double per100g[kNutrientCount] = {};
  bool present[kNutrientCount] = {};
  std::vector<Weight> weights;
  std::string name;
  std::string description;  // of the record: the long description, cut to fit
  std::string stapleName;   // the plain name of a staple, else empty
  std::vector<std::string> otherWords;  // a staple's other words for it
};

// Why a food was left out.
enum Exclusion { kKept, kBabyFood, kFastFood, kBranded, kCommodity, kRestaurant, kNoNutrients,
                 kExclusionCount };
const char* const kExclusionNames[kExclusionCount] = {
    "kept", "baby foods", "fast foods", "branded products", "USDA Commodity foods",
    "restaurant items", "without nutrient data"};

// A word of two or more capitals (with ' and &) marks a brand name: the
// descriptions give brands and product names in capitals, generic foods in
// lower case.
bool HasBrandWord(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    bool allUpper = true;
    int letters = 0;
    while (i < text.size() &&
           (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '\'' ||
            text[i] == '&')) {
      if (std::islower(static_cast<unsigned char>(text[i]))) allUpper = false;
      if (std::isalpha(static_cast<unsigned char>(text[i]))) ++letters;
      ++i;
    }
    if (i > start && allUpper && letters >= 2) {
      std::string word = text.substr(start, i - start);
      // Roman numerals and the like are no brands.
      if (word != "II" && word != "III" && word != "IV") return true;
    }
  }
  return false;
}

Exclusion Classify(const std::vector<std::string>& description, const Food& food) {
  if (food.group == 300) return kBabyFood;
  if (food.group == 2100) return kFastFood;
  const std::string lower = Lower(food.longDescription);
  if (StartsWith(lower, "usda commodity")) return kCommodity;
  if (Contains(lower, "restaurant") || Contains(lower, "fast food")) return kRestaurant;
  if (!description[5].empty() || HasBrandWord(food.longDescription)) return kBranded;
  bool any = false;
  for (bool p : food.present) any = any || p;
  if (!any) return kNoNutrients;
  return kKept;
}

// ---------------------------------------------------------------------------
// Store sections

const char* SectionOf(int group) {
  switch (group) {
    case 100: return "Dairy & Egg";
    case 200: return "Spices & Herbs";
    case 400: return "Fats & Oils";
    case 500: return "Poultry";
    case 600: return "Soups & Sauces";
    case 700: return "Deli & Sausage";
    case 800: return "Cereals";
    case 900: return "Fruits & Juices";
    case 1000: return "Pork";
    case 1100: return "Vegetables";
    case 1200: return "Nuts & Seeds";
    case 1300: return "Beef";
    case 1400: return "Beverages";
    case 1500: return "Fish & Seafood";
    case 1600: return "Legumes";
    case 1700: return "Lamb Veal Game";
    case 1800: return "Baked Goods";
    case 1900: return "Sweets";
    case 2000: return "Grains & Pasta";
    case 2200: return "Meals & Entrees";
    case 2500: return "Snacks";
    case 3500: return "Native Foods";
    default: return "";
  }
}

// ---------------------------------------------------------------------------
// Names

// The parts of a description: the texts between commas outside parentheses.
std::vector<std::string> DescriptionParts(const std::string& description) {
  std::vector<std::string> parts;
  std::string part;
  int depth = 0;
  for (char c : description) {
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      part = Trim(part);
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  part = Trim(part);
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) {
    if (w.empty()) continue;
    if (!s.empty()) s += ' ';
    s += w;
  }
  return s;
}

// Phrases of the descriptions said shorter (upper case, tried in order); an
// empty replacement drops the phrase.
const std::pair<const char*, const char*> kPhrases[] = {
    {"SEPARABLE LEAN AND FAT", "LEAN&FAT"},
    {"SEPARABLE LEAN ONLY", "LEAN"},
    {"SEPARABLE FAT", "FAT"},
    {"LEAN AND FAT", "LEAN&FAT"},
    {"LEAN ONLY", "LEAN"},
    {"MEAT ONLY", "MEAT"},
    {"MEAT AND SKIN AND GIBLETS AND NECK", "WHOLE"},
    {"MEAT AND SKIN", "W/ SKIN"},
    {"BROILERS OR FRYERS", ""},
    {"ALL GRADES", ""},
    {"ALL CLASSES", ""},
    {"MATURE SEEDS", ""},
    {"MIXED SPECIES", ""},
    {"COMPOSITE OF TRIMMED RETAIL CUTS", ""},
    {"NOT FURTHER SPECIFIED", "NFS"},
    {"PREPARED WITH EQUAL VOLUME WATER", "W/ WATER"},
    {"PREPARED WITH EQUAL VOLUME MILK", "W/ MILK"},
    {"PREPARED WITH EQUAL VOLUME WHOLE MILK", "W/ MILK"},
    {"PREPARED WITH WATER", "W/ WATER"},
    {"PREPARED WITH WHOLE MILK", "W/ MILK"},
    {"PREPARED FROM RECIPE", "RECIPE"},
    {"PREPARED-FROM-RECIPE", "RECIPE"},
    {"WITH ADDED ASCORBIC ACID", "W/ VIT C"},
    {"WITH ADDED VITAMIN C", "W/ VIT C"},
    {"WITH ADDED CALCIUM", "W/ CALCIUM"},
    {"NO SALT ADDED", "NO SALT"},
    {"WITH SALT ADDED", "SALTED"},
    {"WITHOUT SALT", "NO SALT"},
    {"WITH SALT", "SALTED"},
    {"SOLIDS AND LIQUIDS", "SOL&LIQ"},
    {"READY-TO-SERVE", "RTS"},
    {"READY-TO-EAT", "RTE"},
    {"READY-TO-DRINK", "RTD"},
    {"READY-TO-BAKE", "RTB"},
    {"READY-TO-HEAT", "RTH"},
    {"TRIMMED TO ", ""},
    {" INCH", "\""},
    {"BARBECUE", "BBQ"},
    {"EYE OF ROUND", "EYE ROUND"},
    {"BOTTOM ROUND", "BTM ROUND"},
    {"CENTER RIB", "CTR RIB"},
    {"CENTER LOIN", "CTR LOIN"},
    {"WITH NATURAL JUICES", "NAT JUICE"},
    {"HAM -- WATER ADDED", "HAM W/ WATER"},
    {"HAM AND WATER PRODUCT", "HAM&WATER"},
    {"(CHOPS OR ROASTS)", ""},
    {"(CHOPS)", ""},
    {"(ROASTS)", ""},
    {"DRY HEAT", "DRY HT"},
    {"MOIST HEAT", "MOIST HT"},
    {"VITAMIN ", "VIT "},
};

// Single words said shorter, when a name is too long.
const std::map<std::string, std::string>& Abbreviations() {
  static const std::map<std::string, std::string> words = {
      {"WITH", "W/"}, {"WITHOUT", "W/O"}, {"AND", "&"}, {"COOKED", "CKD"},
      {"CANNED", "CND"}, {"FROZEN", "FRZ"}, {"PREPARED", "PREP"}, {"UNPREPARED", "UNPREP"},
      {"ENRICHED", "ENR"}, {"UNENRICHED", "UNENR"}, {"REGULAR", "REG"}, {"ROASTED", "RSTD"},
      {"BRAISED", "BRSD"}, {"BROILED", "BRLD"}, {"BONELESS", "BNLS"},
      {"COMMERCIAL", "COMM"}, {"COMMERCIALLY", "COMM"}, {"VEGETABLE", "VEG"},
      {"VEGETABLES", "VEG"}, {"CHOCOLATE", "CHOC"}, {"SWEETENED", "SWTND"},
      {"UNSWEETENED", "UNSWTND"}, {"CONCENTRATE", "CONC"}, {"DEHYDRATED", "DEHYD"},
      {"CONDENSED", "COND"}, {"REDUCED", "RED"}, {"PASTEURIZED", "PAST"},
      {"PROCESS", "PROC"}, {"PROCESSED", "PROC"}, {"MEDIUM", "MED"}, {"LARGE", "LRG"},
      {"SMALL", "SML"}, {"UNCOOKED", "UNCKD"}, {"FORTIFIED", "FORT"}, {"VITAMIN", "VIT"},
      {"HYDROGENATED", "HYDR"}, {"PARTIALLY", "PART"}, {"PACK", "PK"}, {"HEAVY", "HVY"},
      {"LIGHT", "LT"}, {"EXTRA", "XTRA"}, {"STRAINED", "STRND"}, {"INCLUDES", "INCL"},
      {"MICROWAVED", "MICROWVD"}, {"ADDED", "ADD"}, {"ASCORBIC", "ASCORB"},
      {"NUTRIENTS", "NUTR"}, {"IMITATION", "IMIT"}, {"CHOICE", "CHOIC"}, {"SELECT", "SEL"},
      {"STEWED", "STWD"}, {"SIMMERED", "SIMMRD"}, {"STEAMED", "STMD"}, {"SMOKED", "SMKD"},
      {"POWDER", "PDR"}, {"POWDERED", "PDR"}, {"INSTANT", "INST"}, {"FLAVORED", "FLAV"},
      {"ARTIFICIAL", "ART"}, {"SWEETENER", "SWTNR"}, {"SWEETENERS", "SWTNR"},
      {"DIAMETER", "DIA"}, {"APPROXIMATELY", "APPROX"}, {"EXCLUDING", "EXCL"},
      {"MARGARINE", "MARG"}, {"MIXTURE", "MIX"}, {"BOTTLED", "BTLD"}, {"CREAMED", "CRMD"},
      {"SUBSTITUTE", "SUB"}, {"DISTILLED", "DIST"}, {"PROTEIN", "PROT"},
      {"UNSALTED", "UNSALTD"}, {"TOASTED", "TSTD"}, {"CREAM", "CRM"},
      {"GRILLED", "GRLD"}, {"BREADED", "BRDD"}, {"BATTERED", "BATTRD"},
      {"CULTURED", "CULT"}, {"DRESSING", "DRSNG"}, {"SANDWICH", "SNDWCH"},
      {"SPREAD", "SPRD"}, {"PRODUCT", "PROD"}, {"PRODUCTS", "PROD"}, {"BEVERAGE", "BEV"},
      {"CARBONATED", "CARB"}, {"ORIGINAL", "ORIG"}, {"TRADITIONAL", "TRAD"},
      {"BLEACHED", "BLCHD"}, {"UNBLEACHED", "UNBLCHD"}, {"ALL-PURPOSE", "ALL-PURP"},
      {"SHREDDED", "SHRED"}, {"CHOPPED", "CHOP"}, {"WHOLE", "WHL"}, {"GRAIN", "GRN"},
      {"SOLIDS", "SOL"}, {"LIQUIDS", "LIQ"}, {"SOUP", "SOUP"}, {"CHEESE", "CHS"},
      {"CHICKEN", "CHICK"}, {"SAUCE", "SCE"}, {"FLAVOR", "FLAV"}, {"FILLING", "FILL"},
      {"BUTTER", "BUTTR"}, {"TOMATO", "TOM"}, {"TOMATOES", "TOM"}, {"POTATO", "POTATO"},
      {"POTATOES", "POTATO"}, {"MUSHROOM", "MUSHRM"}, {"BREAST", "BRST"},
      {"STRAWBERRY", "STRAWB"}, {"RASPBERRY", "RASPB"}, {"BLUEBERRY", "BLUEB"},
      {"VANILLA", "VAN"}, {"ORANGE", "ORNG"}, {"PINEAPPLE", "PNAPPL"}, {"LOWFAT", "LOWFAT"},
      {"NONFAT", "NONFAT"}, {"FAT-FREE", "FAT-FREE"}, {"CALCIUM", "CA"}, {"SODIUM", "NA"},
      {"LOW", "LO"}, {"MIX", "MIX"}, {"DRY", "DRY"}, {"SPICES", "SPICE"},
      {"PORTION", "PORT"}, {"ROUND", "RND"}, {"BOTTOM", "BTM"}, {"TENDERLOIN", "TNDRLN"},
      {"SHOULDER", "SHLDR"}, {"CENTER", "CTR"}, {"LOIN", "LOIN"}, {"STEAK", "STK"},
      {"ROAST", "RST"}, {"TRIMMED", "TRMD"}, {"RETAIL", "RTL"}, {"CUTS", "CUTS"},
      {"FRENCH", "FR"}, {"ITALIAN", "ITAL"}, {"AMERICAN", "AMER"}, {"SPANISH", "SPAN"},
      {"MEXICAN", "MEX"}, {"CHINESE", "CHIN"}, {"JAPANESE", "JAP"},
      {"ATLANTIC", "ATL"}, {"PACIFIC", "PAC"}, {"MIXED", "MXD"},
      {"VARIETIES", "VAR"}, {"VARIETY", "VAR"}, {"RECIPE", "RECIPE"}, {"WATER", "H2O"},
      {"FLUID", "FLUID"}, {"MILKFAT", "MILKFAT"}, {"FORMULATED", "FORMUL"},
      {"CEREALS", "CEREAL"}, {"INFANT", "INF"}, {"YELLOW", "YEL"}, {"GREEN", "GRN"},
      {"WHITE", "WHT"}, {"BROWN", "BRN"}, {"BLACK", "BLK"}, {"SWEET", "SWT"},
      {"GROUND", "GRND"}, {"LONG-GRAIN", "LONG"}, {"MEDIUM-GRAIN", "MED"},
      {"SHORT-GRAIN", "SHORT"}, {"MIXED SPECIES", "MXD"}, {"SPECIES", "SP"},
  };
  return words;
}

// Words that tell how a food is kept or cooked: a second part made of one
// of them stays behind the food's noun ("APPLES RAW", not "RAW APPLES").
bool IsStateWord(const std::string& word) {
  static const std::set<std::string> words = {
      "RAW", "COOKED", "CANNED", "FROZEN", "DRIED", "DRY", "DEHYDRATED", "BOILED", "BAKED",
      "ROASTED", "FRIED", "PREPARED", "UNPREPARED", "FRESH", "CONDENSED", "WITH", "WITHOUT",
      "IN", "OR", "AND", "INCLUDES", "MADE", "HOME-PREPARED", "COMMERCIAL", "COMMERCIALLY",
      "PLAIN", "REGULAR", "ALL", "SEPARABLE", "MEAT", "COMPOSITE", "STIR-FRIED", "STEAMED",
      "STEWED", "CURED", "SMOKED", "MICROWAVED", "MATURE", "IMMATURE", "SPROUTED", "BROILED",
      "BRAISED", "SIMMERED", "GRILLED", "BLANCHED", "TOASTED", "RTS", "RTE", "RTD", "RTB",
      "UNCOOKED", "POACHED", "SCRAMBLED", "DRAINED", "STRAINED", "ENRICHED", "UNENRICHED",
      "SALTED", "UNSALTED", "FROM", "NOT", "NO", "FLUID", "INSTANT", "SOLIDS", "BOTTLED",
      "PASTEURIZED", "W/", "LEAN", "LEAN&FAT", "NFS", "SALTED", "RECIPE"};
  return words.count(word) != 0;
}

// Cooking methods: a part "COOKED" before one of them says nothing more.
bool IsCookingMethod(const std::string& part) {
  static const std::set<std::string> words = {
      "BOILED", "BAKED", "ROASTED", "BRAISED", "BROILED", "STEWED", "SIMMERED", "GRILLED",
      "FRIED", "PAN-FRIED", "STEAMED", "MICROWAVED", "POACHED", "SCRAMBLED", "PAN-BROWNED",
      "STIR-FRIED", "DRY HEAT", "MOIST HEAT", "ROASTED OR BAKED"};
  return words.count(part) != 0 || StartsWith(part, "PAN-") || StartsWith(part, "BRAISED") ||
         StartsWith(part, "ROASTED") || StartsWith(part, "BROILED");
}

// Parts of a plant or food that follow its name ("BROCCOLI LEAVES").
bool IsPartNoun(const std::string& word) {
  static const std::set<std::string> words = {
      "LEAVES", "LEAF", "SEEDS", "SEED", "STEMS", "STALKS", "ROOTS", "ROOT", "PEEL", "JUICE",
      "OIL", "FLOUR", "MEAL", "BRAN", "GERM", "SPROUTS", "TIPS", "SHOOTS", "PODS", "FLOWERS",
      "HEARTS", "TOPS", "GREENS", "BUDS", "KERNELS", "NECTAR", "SAUCE", "PASTE", "PUREE",
      "POWDER", "FLAKES", "CHIPS", "STICKS", "FAT", "SKIN", "BULBS", "TUBERS", "FRUIT",
      "BERRIES", "CHOPS", "LIVER", "HEART", "KIDNEYS", "TONGUE", "GIBLETS", "BACK", "NECK",
      "WING", "WINGS", "LEG", "LEGS", "THIGH", "BREAST", "DRUMSTICK", "SPREAD", "SYRUP"};
  return words.count(word) != 0;
}

// Foods whose cuts or kinds follow the noun ("BEEF CHUCK", "CHICKEN BREAST").
bool IsMeatNoun(const std::string& word) {
  static const std::set<std::string> words = {
      "BEEF", "PORK", "LAMB", "VEAL", "CHICKEN", "TURKEY", "DUCK", "GOOSE", "BISON",
      "BEEFALO", "VENISON", "RABBIT", "PHEASANT", "QUAIL", "GUINEA", "EMU", "OSTRICH",
      "SQUAB", "GOAT", "MUTTON", "MEAT"};
  return words.count(word) != 0;
}

// Nouns that name a kind of food whose second part is the food itself
// ("NUTS, ALMONDS" is ALMONDS); with a suffix, the noun is said after it
// ("COOKIES, OATMEAL" is OATMEAL COOKIES).
struct Category {
  const char* noun;
  const char* suffix;  // nullptr: the noun is dropped
};
const Category kCategories[] = {
    {"NUTS", nullptr}, {"SEEDS", nullptr}, {"CANDIES", nullptr}, {"GAME MEAT", nullptr},
    {"FISH", nullptr}, {"CRUSTACEANS", nullptr}, {"MOLLUSKS", nullptr},
    {"BEVERAGES", nullptr}, {"ALCOHOLIC BEVERAGE", nullptr},
    {"ALCOHOLIC BEVERAGES", nullptr}, {"CARBONATED BEVERAGE", nullptr},
    {"SPICES", nullptr}, {"SNACKS", nullptr}, {"CEREALS RTE", nullptr},
    {"CEREALS", nullptr}, {"FROZEN NOVELTIES", nullptr}, {"DESSERTS", nullptr},
    {"BABYFOOD", nullptr}, {"VEGETABLES", nullptr}, {"FRUIT", nullptr},
    {"COOKIES", "COOKIES"}, {"SOUP", "SOUP"}, {"SAUCE", "SAUCE"}, {"CAKE", "CAKE"},
    {"PIE", "PIE"}, {"CRACKERS", "CRACKERS"}, {"JUICE", "JUICE"},
    {"SALAD DRESSING", "DRESSING"}, {"BREAD", "BREAD"}, {"MUFFINS", "MUFFINS"},
    {"ROLLS", "ROLLS"}, {"PASTA", "PASTA"}, {"NOODLES", "NOODLES"}, {"GRAVY", "GRAVY"},
    {"PUDDINGS", "PUDDING"}, {"ICE CREAMS", "ICE CREAM"}, {"SYRUPS", "SYRUP"},
    {"PIE FILLINGS", "FILLING"}, {"BEANS", "BEANS"}, {"LENTILS", "LENTILS"},
    {"ONIONS", "ONIONS"}, {"PEPPERS", "PEPPERS"}, {"SQUASH", "SQUASH"},
    {"LETTUCE", "LETTUCE"}, {"CABBAGE", "CABBAGE"}, {"TEA", "TEA"}, {"OIL", "OIL"},
    {"WHEAT FLOUR", "FLOUR"}, {"FLOUR", "FLOUR"}, {"RICE", "RICE"}, {"CHEESE", "CHEESE"},
    {"YOGURT", "YOGURT"}, {"MILK", "MILK"}, {"CREAM", "CREAM"}, {"SAUSAGE", "SAUSAGE"},
    {"CHEWING GUM", "GUM"}, {"PEAS", "PEAS"}, {"POTATOES", "POTATOES"},
};

std::string ApplyPhrases(std::string text) {
  for (const auto& [from, to] : kPhrases) {
    std::size_t at;
    while ((at = text.find(from)) != std::string::npos)
      text.replace(at, std::strlen(from), to);
  }
  // "80% LEAN MEAT / 20% FAT" -> "80/20"
  std::size_t lean = text.find("% LEAN MEAT / ");
  if (lean != std::string::npos) {
    std::size_t start = lean;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    std::size_t fat = text.find("% FAT", lean);
    std::size_t second = lean + std::strlen("% LEAN MEAT / ");
    if (fat != std::string::npos && start < lean)
      text = text.substr(0, start) + text.substr(start, lean - start) + "/" +
             text.substr(second, fat - second) + text.substr(fat + 5);
  }
  return Join(Words(text));
}

std::string DropParentheses(const std::string& text) {
  std::string out;
  int depth = 0;
  for (char c : text) {
    if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
    else if (depth == 0) out += c;
  }
  return Join(Words(out));
}

std::string AbbreviateWords(const std::string& text) {
  std::vector<std::string> words = Words(text);
  for (auto& w : words) {
    auto it = Abbreviations().find(w);
    if (it != Abbreviations().end()) w = it->second;
  }
  return Join(words);
}

std::string DropSmallWords(const std::string& text) {
  std::vector<std::string> words = Words(text);
  std::vector<std::string> kept;
  for (const auto& w : words)
    if (w != "OF" && w != "THE" && w != "A" && w != "IN" && w != "OR" && w != "TO" &&
        w != "FOR" && w != "ON")
      kept.push_back(w);
  return kept.empty() ? text : Join(kept);
}

// The name made of the given parts (the head first), at most `limit`
// characters: in full when it fits, else step by step shorter (parentheses
// dropped, short forms of words, small words left out, inner vowels of long
// words left out, the longest words cut shorter), and at last cut.
std::string Render(const std::vector<std::string>& parts, std::size_t limit) {
  std::vector<std::string> p = parts;
  auto joined = [&]() { return Join(p); };
  if (joined().size() <= limit) return joined();
  for (auto& s : p) s = DropParentheses(s);
  if (joined().size() <= limit) return joined();
  // Short forms from the last part backwards, the head last.
  for (std::size_t i = p.size(); i-- > 0;) {
    p[i] = AbbreviateWords(p[i]);
    if (joined().size() <= limit) return joined();
  }
  for (std::size_t i = p.size(); i-- > 1;) {
    p[i] = DropSmallWords(p[i]);
    if (joined().size() <= limit) return joined();
  }
  // Long words of the parts after the head without their inner vowels
  // ("SPANISH" SPNSH), the last part first.
  for (std::size_t i = p.size(); i-- > 1;) {
    std::vector<std::string> w = Words(p[i]);
    for (auto& word : w) {
      if (word.size() <= 5) continue;
      std::string shorter(1, word[0]);
      for (std::size_t c = 1; c < word.size(); ++c)
        if (!std::strchr("AEIOU", word[c])) shorter += word[c];
      if (shorter.size() >= 3) word = shorter;
    }
    p[i] = Join(w);
    if (joined().size() <= limit) return joined();
  }
  // Still too long: the longest word loses its last letter, again and
  // again (words of the parts after the head first, down to four letters,
  // then the head's, down to five; numbers stay whole), and at last the text
  // is cut.
  for (std::size_t from : {std::size_t(1), std::size_t(0)}) {
    for (;;) {
      if (joined().size() <= limit) return joined();
      std::size_t bestPart = 0, bestWord = 0, bestLength = from == 0 ? 5 : 4;
      std::vector<std::vector<std::string>> words;
      for (const auto& part : p) words.push_back(Words(part));
      for (std::size_t i = from; i < words.size(); ++i)
        for (std::size_t j = 0; j < words[i].size(); ++j)
          if (words[i][j].size() > bestLength &&
              words[i][j].find_first_of("0123456789") == std::string::npos) {
            bestLength = words[i][j].size();
            bestPart = i;
            bestWord = j;
          }
      if (bestLength <= (from == 0 ? 5u : 4u)) break;
      words[bestPart][bestWord].pop_back();
      p[bestPart] = Join(words[bestPart]);
    }
  }
  return Trim(joined().substr(0, limit));
}

struct NameParts {
  std::vector<std::string> head;    // the food's noun phrase
  std::vector<std::string> extras;  // the remaining parts, in order
};

// Descriptions whose first parts are said better together.
const std::pair<const char*, const char*> kLeads[] = {
    {"WHEAT FLOUR, WHITE, ALL-PURPOSE", "ALL-PURPOSE FLOUR"},
    {"WHEAT FLOUR, WHITE, BREAD", "BREAD FLOUR"},
    {"WHEAT FLOUR, WHITE, CAKE", "CAKE FLOUR"},
    {"WHEAT FLOUR, WHITE (INDUSTRIAL)", "INDUSTRIAL FLOUR"},
    {"WHEAT FLOUR, WHOLE-GRAIN", "WHOLE WHEAT FLOUR"},
    {"RICE, WHITE, LONG-GRAIN", "LONG GRAIN RICE"},
    {"RICE, WHITE, MEDIUM-GRAIN", "MEDIUM GRAIN RICE"},
    {"RICE, WHITE, SHORT-GRAIN", "SHORT GRAIN RICE"},
    {"RICE, BROWN, LONG-GRAIN", "BROWN RICE LONG"},
    {"RICE, BROWN, MEDIUM-GRAIN", "BROWN RICE MEDIUM"},
    {"BEEF, GROUND", "GROUND BEEF"},
    {"PORK, GROUND", "GROUND PORK"},
    {"OIL, OLIVE", "OLIVE OIL"},
    {"PORK, FRESH, ", "PORK, "},
    {"PORK, CURED, HAM", "HAM"},
    {"LAMB, AUSTRALIAN, IMPORTED, FRESH", "AUSSIE LAMB"},
    {"LAMB, NEW ZEALAND, IMPORTED, FROZEN", "NZ LAMB"},
    {"LAMB, DOMESTIC, ", "LAMB, "},
    {"BEEF, VARIETY MEATS AND BY-PRODUCTS, ", "BEEF "},
    {"PORK, VARIETY MEATS AND BY-PRODUCTS, ", "PORK "},
    {"VEAL, VARIETY MEATS AND BY-PRODUCTS, ", "VEAL "},
    {"LAMB, VARIETY MEATS AND BY-PRODUCTS, ", "LAMB "},
    {"CHICKEN, BROILERS OR FRYERS, ", "CHICKEN, "},
    {"TURKEY, ALL CLASSES, ", "TURKEY, "},
};

NameParts SplitName(const std::string& description) {
  std::string upper = Upper(description);
  for (const auto& [from, to] : kLeads)
    if (StartsWith(upper, from)) upper = to + upper.substr(std::strlen(from));
  std::vector<std::string> raw = DescriptionParts(upper);
  std::vector<std::string> parts;
  for (auto& p : raw) {
    std::string s = ApplyPhrases(p);
    if (s.empty() || s == "DRAINED" || StartsWith(s, "INCLUDES ") || StartsWith(s, "INCLUDE ") ||
        StartsWith(s, "EXCLUDES ") || StartsWith(s, "USDA "))
      continue;
    parts.push_back(s);
  }
  // "COOKED, BOILED": the method says it.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    if (parts[i] == "COOKED" && IsCookingMethod(parts[i + 1])) parts.erase(parts.begin() + i);
  NameParts n;
  if (parts.empty()) return n;
  std::size_t used = 1;
  std::string head = parts[0];
  if (parts.size() > 1) {
    const std::vector<std::string> second = Words(parts[1]);
    const std::vector<std::string> first = Words(parts[0]);
    const bool plainSecond = !IsStateWord(second[0]) &&
                             parts[1].find_first_of("0123456789%/\"") == std::string::npos;
    const Category* category = nullptr;
    for (const Category& c : kCategories)
      if (parts[0] == c.noun) category = &c;
    if (category && plainSecond) {
      head = parts[1];
      if (category->suffix && Words(parts[1]).back() != category->suffix &&
          Words(parts[1]).back() + "S" != category->suffix)
        head += std::string(" ") + category->suffix;
      used = 2;
    } else if (plainSecond && first.size() == 1 && IsMeatNoun(first[0]) &&
               second[0] != "GROUND") {
      // A cut of meat: "BEEF SHORT LOIN"; where the next part names the cut
      // more closely ("ROUND, EYE RND") that part stands for both.
      head = parts[0] + " " + parts[1];
      used = 2;
      if (parts.size() > 2) {
        for (const std::string& w : Words(parts[2])) {
          const std::string& general = parts[1];
          if (w.size() >= 3 && (general == w || StartsWith(general, w) || StartsWith(w, general))) {
            head = parts[0] + " " + parts[2];
            used = 3;
            break;
          }
        }
      }
    } else if (plainSecond && second.size() == 1 && IsPartNoun(second[0])) {
      head = parts[0] + " " + parts[1];
      used = 2;
    } else if (plainSecond && second.size() == 1 && first.size() <= 2 &&
               parts[1].find('(') == std::string::npos &&
               (!IsMeatNoun(first.back()) || second[0] == "GROUND")) {
      head = parts[1] + " " + parts[0];
      used = 2;
    }
  }
  n.head.push_back(head);
  for (std::size_t i = used; i < parts.size(); ++i) n.extras.push_back(parts[i]);
  return n;
}

// ---------------------------------------------------------------------------
// Staples

// The plain name a home cook writes for a staple of everyday recipes, and
// the food it stands for, so that a recipe line "2 CUP FLOUR" finds the food
// a cook means by it (and not, say, dehydrated carrots for CARROT).  Other
// words a cook writes for the same food ("also CATSUP" of KETCHUP) go into
// its description where it does not already hold them, so that looking
// names up by a text finds the food from them too.  A food whose own name
// would be a staple's name or one of its other words (EGGS, the frozen
// scrambled eggs) is named with all the parts of its description instead.
struct Staple {
  std::string name;
  std::string number;
  std::vector<std::string> otherWords;
  int line = 0;
};

// One line of the staple list: its name, the NDB number of its food and,
// after "also", its other words separated by commas; "#" starts a comment.
//
//   KETCHUP              11935  also CATSUP       # Catsup
//
// False, with the reason, for a line that says something else; a line of
// nothing but a comment leaves the staple's name empty.
bool ParseStaple(const std::string& line, Staple& staple, std::string& why) {
  std::string text = line.substr(0, line.find('#'));
  for (char& c : text)
    if (c == '\t' || c == '\r') c = ' ';
  const std::vector<std::string> words = Words(text);
  if (words.empty()) return true;
  auto isNumber = [](const std::string& word) {
    return word.size() == 5 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const auto number = std::find_if(words.begin(), words.end(), isNumber);
  if (number == words.end()) {
    why = "no NDB number";
    return false;
  }
  staple.name = Join({words.begin(), number});
  staple.number = *number;
  if (staple.name.empty()) {
    why = "no name before the number";
    return false;
  }
  if (staple.name.size() > 20) {
    why = "the name " + staple.name + " is longer than 20 characters";
    return false;
  }
  if (Upper(staple.name) != staple.name) {
    why = "the name " + staple.name + " is not in capitals";
    return false;
  }
  const std::vector<std::string> rest(number + 1, words.end());
  if (rest.empty()) return true;
  if (rest[0] != "also" || rest.size() == 1) {
    why = "after the number only \"also\" and other words may follow";
    return false;
  }
  std::string others = Join({rest.begin() + 1, rest.end()});
  for (std::size_t from = 0;;) {
    const std::size_t comma = others.find(',', from);
    const std::string word = Trim(others.substr(from, comma - from));
    if (word.empty()) {
      why = "an empty other word";
      return false;
    }
    staple.otherWords.push_back(word);
    if (comma == std::string::npos) return true;
    from = comma + 1;
  }
}

bool ReadStaples(const std::string& path, std::vector<Staple>& staples) {
  platform::TextFile file;
  if (!platform::OpenText(file, path, platform::TextMode::Read)) {
    std::fprintf(stderr, "ingredient_db: cannot open %s (DOS error %d)\n", path.c_str(),
                 platform::TakeIoResult());
    return false;
  }
  std::set<std::string> names, numbers;
  std::string line;
  int number = 0;
  bool ok = true;
  while (ok && platform::ReadLine(file, line)) {
    ++number;
    Staple staple;
    staple.line = number;
    std::string why;
    if (!ParseStaple(line, staple, why)) {
      ok = false;
    } else if (staple.name.empty()) {
      continue;
    } else if (!names.insert(staple.name).second) {
      why = "the name " + staple.name + " is given twice";
      ok = false;
    } else if (!numbers.insert(staple.number).second) {
      why = "food " + staple.number + " is given twice";
      ok = false;
    }
    if (ok) staples.push_back(std::move(staple));
    else std::fprintf(stderr, "ingredient_db: %s line %d: %s\n", path.c_str(), number, why.c_str());
  }
  platform::TakeIoResult();
  platform::CloseText(file);
  if (platform::TakeIoResult() != 0) ok = false;
  if (ok && staples.empty()) {
    std::fprintf(stderr, "ingredient_db: %s names no staples\n", path.c_str());
    ok = false;
  }
  return ok;
}

// The description field of a staple: the food's own description followed by
// those of the staple's other words that it does not hold ("Egg, whole, raw,
// fresh; also eggs").  False when that does not fit the field.
bool StapleDescription(const Staple& staple, const std::string& longDescription,
                       std::string& description) {
  constexpr std::size_t kLimit = 71;
  description = longDescription.substr(0, kLimit);
  std::string missing;
  for (const std::string& word : staple.otherWords) {
    if (Contains(Lower(description), Lower(word))) continue;
    missing += (missing.empty() ? "; also " : ", ") + Lower(word);
  }
  if (missing.empty()) return true;
  if (longDescription.size() + missing.size() > kLimit) return false;
  description = longDescription + missing;
  return true;
}

// Puts each staple's name and description on its food; fails on a staple
// whose food is unknown or left out of the database.
bool ApplyStaples(const std::vector<Staple>& staples, const std::string& path,
                  std::vector<Food>& foods) {
  std::map<std::string, Food*> byNumber;
  for (Food& f : foods) byNumber[f.number] = &f;
  bool ok = true;
  for (const Staple& s : staples) {
    auto it = byNumber.find(s.number);
    if (it == byNumber.end()) {
      std::fprintf(stderr, "ingredient_db: %s line %d: food %s of %s is unknown or left out of the database\n",
                   path.c_str(), s.line, s.number.c_str(), s.name.c_str());
      ok = false;
      continue;
    }
    Food& food = *it->second;
    food.stapleName = s.name;
    food.otherWords = s.otherWords;
    if (!StapleDescription(s, food.longDescription, food.description)) {
      std::fprintf(stderr,
                   "ingredient_db: %s line %d: the description of %s with its other words is "
                   "longer than 71 characters\n",
                   path.c_str(), s.line, s.name.c_str());
      ok = false;
    }
  }
  return ok;
}

// Gives every food its name.  Foods whose heads agree form a group; each
// takes from the rest of its description the fewest parts that tell it from
// every other member (parts few others have first), said in their order.
// A food whose parts all appear in another member's description is the plain
// one and takes all of them.  Names that still agree get a number, in the
// order of the food numbers.
void MakeNames(std::vector<Food>& foods) {
  constexpr std::size_t kLimit = 20;
  // The staples' names and their other words: a recipe line "2 EA EGGS"
  // must not find frozen scrambled eggs by the other word for EGG.
  std::set<std::string> stapleNames;
  for (const Food& f : foods) {
    if (!f.stapleName.empty()) stapleNames.insert(f.stapleName);
    for (const std::string& word : f.otherWords) stapleNames.insert(Upper(word));
  }
  auto isStapleName = [&](const std::string& name) { return stapleNames.count(Upper(name)) != 0; };
  std::vector<NameParts> split(foods.size());
  std::vector<std::vector<std::string>> chosen(foods.size());
  std::map<std::string, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < foods.size(); ++i) {
    split[i] = SplitName(foods[i].longDescription);
    if (split[i].head.empty()) split[i].head.push_back("FOOD " + foods[i].number);
    groups[Upper(Render(split[i].head, kLimit))].push_back(i);
  }
  auto has = [&](std::size_t j, const std::string& part) {
    const auto& e = split[j].extras;
    return std::find(e.begin(), e.end(), part) != e.end();
  };
  for (auto& [key, members] : groups) {
    for (std::size_t i : members) {
      const auto& extras = split[i].extras;
      std::vector<std::size_t> order(extras.size());
      std::vector<int> lacking(extras.size(), 0);
      for (std::size_t k = 0; k < extras.size(); ++k) {
        order[k] = k;
        for (std::size_t j : members)
          if (j != i && !has(j, extras[k])) ++lacking[k];
      }
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return lacking[a] > lacking[b]; });
      std::vector<bool> take(extras.size(), false);
      // Members whose descriptions hold all of this one's parts tell
      // themselves from it; it need not say what it lacks.
      std::vector<bool> superset(foods.size(), false);
      for (std::size_t j : members) {
        bool all = j != i;
        for (const std::string& part : extras) all = all && has(j, part);
        superset[j] = all;
      }
      auto told = [&]() {
        for (std::size_t j : members) {
          if (j == i || superset[j]) continue;
          bool covers = true;
          for (std::size_t k = 0; k < extras.size() && covers; ++k)
            if (take[k] && !has(j, extras[k])) covers = false;
          if (covers) return false;
        }
        return true;
      };
      for (std::size_t k : order) {
        if (told()) break;
        take[k] = true;
      }
      if (!told()) std::fill(take.begin(), take.end(), true);
      chosen[i] = split[i].head;
      for (std::size_t k = 0; k < extras.size(); ++k)
        if (take[k]) chosen[i].push_back(extras[k]);
      foods[i].name = Render(chosen[i], kLimit);
    }
  }
  for (std::size_t i = 0; i < foods.size(); ++i) {
    if (!foods[i].stapleName.empty()) {
      foods[i].name = foods[i].stapleName;
    } else if (isStapleName(foods[i].name)) {
      chosen[i] = split[i].head;
      for (const std::string& part : split[i].extras) chosen[i].push_back(part);
      foods[i].name = Render(chosen[i], kLimit);
      if (isStapleName(foods[i].name)) {
        // Nothing else to add: the description in full ("CARB BEV ORANGE"),
        // and where that is the staple's name too, the store section after
        // it ("OATS GRAINS & PASTA").
        chosen[i].clear();
        for (const std::string& part : DescriptionParts(Upper(foods[i].longDescription)))
          chosen[i].push_back(ApplyPhrases(part));
        foods[i].name = Render(chosen[i], kLimit);
        if (isStapleName(foods[i].name)) {
          chosen[i].push_back(Upper(SectionOf(foods[i].group)));
          foods[i].name = Render(chosen[i], kLimit);
        }
      }
    }
  }
  std::set<std::string> taken;
  std::map<std::string, std::vector<std::size_t>> same;
  for (std::size_t i = 0; i < foods.size(); ++i) same[Upper(foods[i].name)].push_back(i);
  for (auto& [key, members] : same) taken.insert(key);
  for (auto& [key, members] : same) {
    // A staple keeps its name; the others that still agree with it are numbered.
    std::stable_partition(members.begin(), members.end(),
                          [&](std::size_t i) { return !foods[i].stapleName.empty(); });
    for (std::size_t m = 1; m < members.size(); ++m) {
      Food& food = foods[members[m]];
      for (int n = 2;; ++n) {
        const std::string suffix = " " + std::to_string(n);
        std::string name = Render(chosen[members[m]], kLimit - suffix.size()) + suffix;
        if (taken.insert(Upper(name)).second) {
          food.name = name;
          break;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Measurements

constexpr double kGramsPerOunce = 28.349523125;
constexpr double kGramsPerPound = 453.59237;
constexpr double kMillilitresPerCup = 236.5882365;

enum class MeasureKind { Volume, Weight, Piece };

struct Household {
  // grams of one cup, tablespoon, teaspoon, fluid ounce (0 when unknown)
  double cup = 0, tablespoon = 0, teaspoon = 0, fluidOunce = 0;
  // grams per millilitre from the best volume measure (0 when unknown)
  double density = 0;
  const Weight* piece = nullptr;  // one piece (each)
  const Weight* slice = nullptr;
  bool hasFluidOunce = false;
};

bool IsContainerWord(const std::string& word) {
  static const std::set<std::string> words = {
      "package", "can", "jar", "container", "packet", "bottle", "box", "carton", "bag",
      "pouch", "envelope", "tub", "recipe", "batch", "serving", "servings", "nlea",
      "cubic", "loaf", "pie", "cake", "yield", "yields", "portion", "order", "individual",
      "bowl", "scoop", "bunch", "head", "pkg", "crust", "unit", "units", "quart", "pint", "gallon",
      "liter", "ml", "g", "kg", "oz", "lb", "lbs", "cup", "cups", "tbsp", "tsp",
      "tablespoon", "teaspoon", "fl", "drop", "dash", "pinch", "pat", "sprig",
      "leaf", "leaves", "stalk", "spear", "floweret", "shell", "pod", "cubes", "cube",
      "piece,", "root", "plant", "bulb", "wedge", "sheet", "stack", "squares", "square"};
  return words.count(word) != 0;
}

std::string FirstWord(const std::string& description) {
  std::size_t end = description.find_first_of(" ,(");
  return description.substr(0, end);
}

Household ReadHousehold(const Food& food) {
  Household h;
  const Weight* medium = nullptr;
  const Weight* large = nullptr;
  const Weight* small = nullptr;
  const Weight* stick = nullptr;
  const Weight* other = nullptr;
  double whippedCup = 0;
  // The food's own noun without its plural ending ("potato" of "Potatoes").
  std::string noun = Lower(FirstWord(food.longDescription));
  if (noun.size() > 4 && noun.compare(noun.size() - 2, 2, "es") == 0) noun.resize(noun.size() - 2);
  else if (noun.size() > 3 && noun.back() == 's') noun.pop_back();
  for (const Weight& w : food.weights) {
    if (w.amount <= 0 || w.grams <= 0) continue;
    const std::string& d = w.description;
    std::string first = FirstWord(d);
    // "Potato medium (2-1/4" to 3-1/4" dia)", "doughnut, large": the size
    // after the food's own name.
    if (!noun.empty() && Lower(first).compare(0, noun.size(), noun) == 0) {
      std::size_t at = first.size();
      if (at < d.size() && d[at] == ',') ++at;
      if (at < d.size() && d[at] == ' ') {
        const std::string next = FirstWord(d.substr(at + 1));
        if (next == "medium" || next == "large" || next == "small") first = next;
      }
    }
    const double g = w.GramsPerOne();
    if (first == "cup" || first == "cups") {
      // Cream is measured fluid; a cup of it whipped is half the weight.
      if (StartsWith(d, "cup, whipped") && !Contains(Lower(food.longDescription), "whipped")) {
        if (whippedCup == 0) whippedCup = g;
      } else if (h.cup == 0) {
        h.cup = g;
      }
    } else if (first == "tbsp" || first == "tablespoon" || first == "tablespoons") {
      if (h.tablespoon == 0) h.tablespoon = g;
    } else if (first == "tsp" || first == "teaspoon" || first == "teaspoons") {
      if (h.teaspoon == 0) h.teaspoon = g;
    } else if (StartsWith(d, "fl oz")) {
      if (h.fluidOunce == 0) h.fluidOunce = g;
      h.hasFluidOunce = true;
    } else if (first == "slice" || first == "slices" || first == "strip" || first == "strips") {
      if (!h.slice) h.slice = &w;
    } else if (first == "medium") {
      if (!medium) medium = &w;
    } else if (first == "large") {
      if (!large) large = &w;
    } else if (first == "small") {
      if (!small) small = &w;
    } else if (first == "stick") {
      if (!stick) stick = &w;
    } else if (!IsContainerWord(first) && !first.empty() &&
               !std::isdigit(static_cast<unsigned char>(first[0]))) {
      if (!other) other = &w;
    }
  }
  if (h.cup == 0) h.cup = whippedCup;
  const bool egg = StartsWith(Lower(food.longDescription), "egg");
  if (egg) h.piece = large ? large : medium ? medium : small ? small : other;
  else h.piece = medium ? medium : large ? large : small ? small : stick ? stick : other;
  if (h.cup > 0) h.density = h.cup / kMillilitresPerCup;
  else if (h.tablespoon > 0) h.density = h.tablespoon * 16 / kMillilitresPerCup;
  else if (h.fluidOunce > 0) h.density = h.fluidOunce * 8 / kMillilitresPerCup;
  else if (h.teaspoon > 0) h.density = h.teaspoon * 48 / kMillilitresPerCup;
  if (h.cup == 0 && h.density > 0) h.cup = h.density * kMillilitresPerCup;
  if (h.tablespoon == 0 && h.density > 0) h.tablespoon = h.density * kMillilitresPerCup / 16;
  if (h.teaspoon == 0 && h.density > 0) h.teaspoon = h.density * kMillilitresPerCup / 48;
  if (h.fluidOunce == 0 && h.density > 0) h.fluidOunce = h.density * kMillilitresPerCup / 8;
  return h;
}

struct Choice {
  std::string measure;  // the ingredient's measurement
  double grams = 0;     // grams of one measurement
  const Weight* from = nullptr;  // the household measure it stands for, if any
};

MeasureKind KindOf(const std::string& measure) {
  if (measure == "OZ" || measure == "LB" || measure == "GR" || measure == "KG")
    return MeasureKind::Weight;
  if (measure == "EA" || measure == "SLC") return MeasureKind::Piece;
  return MeasureKind::Volume;
}

// The measure a home cook in the United States uses for the food.
Choice AmericanMeasure(const Food& food, const Household& h) {
  const std::string d = Lower(food.longDescription);
  const std::vector<std::string> parts = DescriptionParts(d);
  const std::string noun = parts.empty() ? std::string() : parts[0];
  const bool raw = Contains(d, "raw");
  auto volume = [&](const char* m) -> Choice {
    std::string s = m;
    if (s == "CUP" && h.cup > 0) return {s, h.cup, nullptr};
    if (s == "TBS" && h.tablespoon > 0) return {s, h.tablespoon, nullptr};
    if (s == "TSP" && h.teaspoon > 0) return {s, h.teaspoon, nullptr};
    if (s == "FOZ" && h.fluidOunce > 0) return {s, h.fluidOunce, nullptr};
    return {};
  };
  auto piece = [&](double minGrams, double maxGrams) -> Choice {
    if (h.piece && h.piece->GramsPerOne() >= minGrams && h.piece->GramsPerOne() <= maxGrams)
      return {"EA", h.piece->GramsPerOne(), h.piece};
    return {};
  };
  auto slice = [&]() -> Choice {
    if (h.slice) return {"SLC", h.slice->GramsPerOne(), h.slice};
    return {};
  };
  const Choice ounce{"OZ", kGramsPerOunce, nullptr};
  const Choice pound{"LB", kGramsPerPound, nullptr};
  auto first = [](std::initializer_list<Choice> choices, const Choice& fallback) {
    for (const Choice& c : choices)
      if (!c.measure.empty()) return c;
    return fallback;
  };

  // Foods of their own kind first.
  if (StartsWith(noun, "butter") && !Contains(d, "oil")) return first({volume("TBS")}, ounce);
  if (StartsWith(noun, "egg") && !Contains(d, "dried") && !Contains(d, "substitute") &&
      !Contains(d, "powder"))
    return first({piece(10, 120), volume("CUP")}, ounce);
  if (StartsWith(noun, "cheese")) {
    if (Contains(d, "cottage") || Contains(d, "ricotta")) return first({volume("CUP")}, ounce);
    return ounce;
  }
  if ((food.group == 1000 || food.group == 700) && Contains(noun, "bacon"))
    return first({slice()}, pound);
  if (food.group == 1000 && Contains(d, "bacon") && parts.size() > 2 && StartsWith(parts[2], "bacon"))
    return first({slice()}, pound);

  switch (food.group) {
    case 200:  // spices and herbs
      return first({volume("TSP"), volume("TBS")}, ounce);
    case 400:  // fats and oils
      return first({volume("TBS"), volume("CUP")}, ounce);
    case 500: case 1000: case 1300: case 1500: case 1700:  // meat, fish
      return pound;
    case 700:  // sausages and luncheon meats
      if (h.slice) return slice();
      return first({piece(20, 200)}, pound);
    case 900: case 1100:  // fruits, vegetables
      if (raw || Contains(d, "baked")) {
        Choice c = piece(40, 400);
        if (!c.measure.empty() && !Contains(d, "juice")) return c;
      }
      return first({volume("CUP")}, ounce);
    case 1200: case 1600: case 2000: case 800:  // nuts, legumes, grains, cereals
      if (Contains(d, "butter")) return first({volume("TBS")}, ounce);
      return first({volume("CUP")}, ounce);
    case 1400:  // beverages
      return first({volume("CUP"), volume("FOZ"), volume("TBS"), volume("TSP")}, ounce);
    case 1800:  // baked products
      if (StartsWith(noun, "bread") || StartsWith(noun, "toast"))
        return first({slice(), piece(10, 200)}, ounce);
      if (Contains(d, "dry mix") || Contains(d, "flour") || Contains(d, "crumbs"))
        return first({volume("CUP")}, ounce);
      if (StartsWith(noun, "leavening"))  // baking soda, baking powder, yeast
        return first({volume("TSP")}, ounce);
      return first({piece(5, 250), slice()}, ounce);
    case 1900:  // sweets
      if (StartsWith(noun, "sugar")) return first({volume("CUP")}, ounce);
      if (Contains(d, "syrup") || Contains(d, "honey") || Contains(d, "jam") ||
          Contains(d, "jelly") || Contains(d, "topping") || Contains(d, "molasses") ||
          Contains(d, "preserves") || Contains(d, "marmalade"))
        return first({volume("TBS")}, ounce);
      if (Contains(d, "ice cream") || Contains(d, "pudding") || Contains(d, "frozen") ||
          Contains(d, "gelatin"))
        return first({volume("CUP")}, ounce);
      return ounce;
    case 2500:  // snacks
      return ounce;
    case 3500:  // native foods: mostly meats and fish
      return first({volume("CUP")}, pound);
    default:  // dairy, soups and sauces, meals
      return first({volume("CUP"), piece(20, 600)}, ounce);
  }
}

bool IsLiquid(const Food& food, const Household& h) {
  const std::string d = Lower(food.longDescription);
  // A dry mix or powder made up with water or milk is drunk or served as a
  // liquid.
  const bool madeUp = Contains(d, "prepared with") || Contains(d, "diluted") ||
                      Contains(d, "ready-to-serve") || Contains(d, "ready-to-drink");
  if (!madeUp)
    for (const char* dry : {"dry", "powder", "dried", "dehydrated", "mix", "flakes", "granules",
                            "solid", "frozen"})
      if (Contains(d, dry) && !Contains(d, "concentrate")) return false;
  if (h.hasFluidOunce) return true;
  if (food.group == 1400) return true;
  const std::vector<std::string> parts = DescriptionParts(d);
  const std::string noun = parts.empty() ? std::string() : parts[0];
  for (const char* wet : {"milk", "oil", "juice", "soup", "broth", "vinegar", "syrup", "cream",
                          "water", "beverage", "drink", "nectar", "wine", "beer"})
    if (Contains(noun, wet) && !Contains(d, "cheese") && !Contains(d, "ice cream") &&
        !Contains(d, "sour cream") && !Contains(d, "whipped") && !Contains(noun, "coconut"))
      return true;
  return false;
}

// Metric: kilograms for solid foods, litres for liquids, and the piece or
// slice where the American measure is one.
Choice MetricMeasure(const Food& food, const Household& h, const Choice& american) {
  if (KindOf(american.measure) == MeasureKind::Piece) return american;
  if (KindOf(american.measure) == MeasureKind::Volume && h.density > 0 && IsLiquid(food, h))
    return {"LTR", h.density * 1000, nullptr};
  return {"KG", 1000, nullptr};
}

// ---------------------------------------------------------------------------
// Records

struct Equivalent {
  std::string measure;
  double quantity = 0;  // this many measure make one ingredient measurement
};

// The two equivalents: the weight of a volume or piece measurement (or the
// volume of a weight), and a piece (or, for a piece, its volume).  The
// measures chosen are the large ones of their kind, so that the conversion
// table's entries from the smaller measures apply to them directly.
void ChooseEquivalents(const Choice& m, const Household& h, bool metric, Equivalent& volume,
                       Equivalent& other) {
  // The weight and the volume of one measurement, in the large unit of its
  // kind, or in the small one when the large would leave too few digits in
  // five characters (a 3 g slice is .003 KG but 3 GR).
  auto weight = [&]() -> Equivalent {
    Equivalent e = metric ? Equivalent{"KG", m.grams / 1000} : Equivalent{"OZ", m.grams / kGramsPerOunce};
    if (e.quantity < 0.1) e = {"GR", m.grams};
    return e;
  };
  auto bulk = [&]() -> Equivalent {
    if (!(h.density > 0)) return {};
    const double millilitres = m.grams / h.density;
    Equivalent e = metric ? Equivalent{"LTR", millilitres / 1000}
                          : Equivalent{"CUP", millilitres / kMillilitresPerCup};
    // Millilitres only for small pieces: a cup is 237 ML, and the four
    // characters of a cup line's conversion value through ML (.004 of a
    // millilitre's worth) are 5 % off, where through litres they are not.
    if (e.quantity < (metric ? 0.03 : 0.1))
      e = metric ? Equivalent{"ML", millilitres}
                 : Equivalent{"TBS", millilitres / kMillilitresPerCup * 16};
    return e;
  };
  switch (KindOf(m.measure)) {
    case MeasureKind::Volume:
      volume = weight();
      if (h.piece) other = {"EA", m.grams / h.piece->GramsPerOne()};
      break;
    case MeasureKind::Weight:
      volume = bulk();
      if (h.piece) other = {"EA", m.grams / h.piece->GramsPerOne()};
      else if (h.slice) other = {"SLC", m.grams / h.slice->GramsPerOne()};
      break;
    case MeasureKind::Piece:
      volume = weight();
      other = bulk();
      break;
  }
}

std::string Fmt(double value, int width) {
  return ui::FormatNumber(static_cast<float>(value), width);
}

// A quantity text of the equivalents, as the editor writes it; where its
// kitchen fraction would be more than 1 % off (.133 is not 1/8) a plain
// decimal of five characters stands in, since recipe lines are converted
// through it.  A quantity too small for five characters is left out.
void PutEquivalent(const Equivalent& e, platform::ShortString<5>& quantity,
                   platform::ShortString<3>& measure) {
  if (e.measure.empty() || !(e.quantity > 0)) return;
  std::string text = Fmt(e.quantity, 5);
  const double back = nutrition::NumberValue(text);
  if (std::fabs(back - e.quantity) > e.quantity * 0.01) {
    char buffer[32];
    for (int decimals = 3; decimals >= 0; --decimals) {
      std::snprintf(buffer, sizeof buffer, "%.*f", decimals, e.quantity);
      std::string plain = buffer;
      if (plain.find('.') != std::string::npos) {
        while (plain.back() == '0') plain.pop_back();
        if (plain.back() == '.') plain.pop_back();
      }
      if (plain.size() > 1 && plain[0] == '0') plain = plain.substr(1);
      if (plain.size() <= 5) {
        text = plain;
        break;
      }
    }
  }
  if (text.empty() || nutrition::NumberValue(text) <= 0) return;
  quantity = text;
  measure = e.measure;
}

std::string GramsText(double grams) {
  char buffer[32];
  if (grams >= 100) std::snprintf(buffer, sizeof buffer, "%.0f", grams);
  else std::snprintf(buffer, sizeof buffer, "%.3g", grams);
  return buffer;
}

food::IngredientRecord MakeRecord(const Food& food, const Household& h, const Choice& m,
                                  bool metric) {
  food::IngredientRecord r;
  food::ZeroRecord(r);
  r.Name = food.name;
  r.Section = SectionOf(food.group);
  r.Description = food.description;
  r.Measurement = m.measure;
  if (m.from) {
    // Which household measure the figures stand for, as the tables give it
    // ("10 slices = 28 g" for figures of one slice).
    std::string amount = GramsText(m.from->amount);
    std::string comment = amount + " " + m.from->description;
    const std::string weight = " = " + GramsText(m.from->grams) + " g";
    if (comment.size() + weight.size() > 31) comment = DropParentheses(comment);
    if (comment.size() + weight.size() > 31) comment = comment.substr(0, 31 - weight.size());
    r.Comment = Trim(comment) + weight;
  }
  Equivalent volume, other;
  ChooseEquivalents(m, h, metric, volume, other);
  PutEquivalent(volume, r.VolumeQuantity, r.VolumeMeasure);
  PutEquivalent(other, r.OtherQuantity, r.OtherMeasure);

  const double scale = m.grams / 100;
  auto value = [&](Nutrient n) -> float {
    if (!food.present[n]) return 0;
    return static_cast<float>(food.per100g[n] * kSources[n].factor * scale);
  };
  auto put6 = [&](platform::ShortString<6>& text, Nutrient n) {
    float v = value(n);
    if (v != 0) text = ui::FormatNumber(v, 6);
  };
  auto put4 = [&](platform::ShortString<4>& text, Nutrient n) {
    float v = value(n);
    if (v != 0) text = ui::FormatNumber(v, 4);
  };
  put6(r.Fat, kFat);
  put6(r.Protein, kProtein);
  put6(r.Carbohydrate, kCarbohydrate);
  put6(r.Sodium, kSodium);
  put6(r.Cholesterol, kCholesterol);
  namespace slot = nutrition::slot;
  put4(r.Vitamins[slot::VitaminA], kVitaminA);
  put4(r.Vitamins[slot::VitaminB1], kVitaminB1);
  put4(r.Vitamins[slot::VitaminB2], kVitaminB2);
  put4(r.Vitamins[slot::VitaminB6], kVitaminB6);
  put4(r.Vitamins[slot::VitaminB12], kVitaminB12);
  put4(r.Vitamins[slot::VitaminC], kVitaminC);
  put4(r.Vitamins[slot::VitaminE], kVitaminE);
  put4(r.Vitamins[slot::FolicAcid], kFolicAcid);
  put4(r.Vitamins[slot::Niacin], kNiacin);
  put4(r.Vitamins[slot::PantothenicAcid], kPantothenicAcid);
  put4(r.Minerals[slot::Calcium], kCalcium);
  put4(r.Minerals[slot::Magnesium], kMagnesium);
  put4(r.Minerals[slot::Zinc], kZinc);
  put4(r.Minerals[slot::Manganese], kManganese);
  put4(r.Minerals[slot::Potassium], kPotassium);
  put4(r.Minerals[slot::Phosphorus], kPhosphorus);
  put4(r.Minerals[slot::Iron], kIron);
  put4(r.Minerals[slot::Copper], kCopper);
  put4(r.Minerals[slot::MonoUnsaturatedFat], kMonoFat);
  put4(r.Minerals[slot::PolyUnsaturatedFat], kPolyFat);
  put4(r.Minerals[slot::SaturatedFat], kSaturatedFat);
  put4(r.Minerals[slot::Fiber], kFiber);
  nutrition::FillExchanges(r);
  return r;
}

bool WriteDatabase(const std::vector<food::IngredientRecord>& records, const std::string& dir) {
  const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  if (!platform::DirectoryExists(dir) && !platform::MakeDir(dir)) {
    std::fprintf(stderr, "ingredient_db: cannot make %s (DOS error %d)\n", dir.c_str(),
                 platform::TakeIoResult());
    return false;
  }
  platform::TakeIoResult();
  store::InitPagePool();
  store::DataFile data;
  store::KeyFile names, shopping;
  if (!store::CreateDataFile(data, food::FilePath(food::IngredientDataFile, base),
                             static_cast<int>(sizeof(food::IngredientRecord))))
    return false;
  if (!store::CreateKeyFile(names, food::FilePath(food::IngredientKeyFile, base), food::NameKeyLength, false))
    return false;
  if (!store::CreateKeyFile(shopping, food::FilePath(food::SupplierSectionKeyFile, base),
                            food::SupplierSectionKeyLength, false))
    return false;
  bool ok = true;
  for (const food::IngredientRecord& r : records) {
    int n = 0;
    store::StoreNewRecord(data, n, &r);
    std::string name = r.Name.str();
    if (!store::InsertKey(names, n, name)) {
      std::fprintf(stderr, "ingredient_db: name %s not stored\n", r.Name.str().c_str());
      ok = false;
      break;
    }
    std::string key = food::SupplierSectionKey(r);
    if (!store::InsertKey(shopping, n, key)) { ok = false; break; }
  }
  store::CloseKeyFile(shopping);
  store::CloseKeyFile(names);
  store::CloseDataFile(data);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int kFirstVariant = 3;
  if (argc < kFirstVariant + 2 || (argc - kFirstVariant) % 2 != 0) {
    std::fprintf(stderr,
                 "usage: ingredient_db SOURCE-DIR STAPLES VARIANT OUT-DIR [VARIANT OUT-DIR ...]\n"
                 "       VARIANT is american or metric\n");
    return 2;
  }
  std::string source = argv[1];
  if (!source.empty() && source.back() != '/') source += '/';
  const std::string staplesPath = argv[2];
  for (int i = kFirstVariant; i < argc; i += 2) {
    std::string v = argv[i];
    if (v != "american" && v != "metric") {
      std::fprintf(stderr, "ingredient_db: unknown variant %s\n", v.c_str());
      return 2;
    }
  }

  std::vector<Staple> staples;
  if (!ReadStaples(staplesPath, staples)) return 1;
  std::vector<std::vector<std::string>> descriptions, abbreviations, weights;
  if (!ReadSource(source + "FOOD_DES.txt", descriptions, 14) ||
      !ReadSource(source + "ABBREV.txt", abbreviations, 51) ||
      !ReadSource(source + "WEIGHT.txt", weights, 7))
    return 1;

  std::map<std::string, std::size_t> byNumber;
  std::vector<Food> all;
  all.reserve(descriptions.size());
  for (const auto& d : descriptions) {
    Food f;
    f.number = d[0];
    f.group = std::atoi(d[1].c_str());
    f.longDescription = d[2];
    f.description = f.longDescription.substr(0, 71);
    byNumber[f.number] = all.size();
    all.push_back(std::move(f));
  }
  for (const auto& a : abbreviations) {
    auto it = byNumber.find(a[0]);
    if (it == byNumber.end()) continue;
    Food& f = all[it->second];
    for (int n = 0; n < kNutrientCount; ++n) {
      double v;
      if (FieldValue(a[kSources[n].field - 1], v)) {
        f.per100g[n] = v;
        f.present[n] = true;
      }
    }
  }
  for (const auto& w : weights) {
    auto it = byNumber.find(w[0]);
    if (it == byNumber.end()) continue;
    Weight weight;
    double seq = 0, amount = 0, grams = 0;
    if (!FieldValue(w[1], seq) || !FieldValue(w[2], amount) || !FieldValue(w[4], grams)) continue;
    weight.sequence = static_cast<int>(seq);
    weight.amount = amount;
    weight.description = Lower(w[3]);
    weight.grams = grams;
    all[it->second].weights.push_back(weight);
  }
  for (Food& f : all)
    std::sort(f.weights.begin(), f.weights.end(),
              [](const Weight& a, const Weight& b) { return a.sequence < b.sequence; });

  int excluded[kExclusionCount] = {};
  std::vector<Food> foods;
  for (std::size_t i = 0; i < all.size(); ++i) {
    Exclusion why = Classify(descriptions[i], all[i]);
    ++excluded[why];
    if (why == kKept) foods.push_back(all[i]);
  }
  std::sort(foods.begin(), foods.end(),
            [](const Food& a, const Food& b) { return a.number < b.number; });
  constexpr std::size_t kPickerLimit = 6000;
  if (foods.size() > kPickerLimit) {
    std::fprintf(stderr, "ingredient_db: %zu foods, more than the %zu the picker lists\n",
                 foods.size(), kPickerLimit);
    return 1;
  }
  if (!ApplyStaples(staples, staplesPath, foods)) return 1;
  MakeNames(foods);

  for (int i = kFirstVariant; i < argc; i += 2) {
    const bool metric = std::string(argv[i]) == "metric";
    std::vector<food::IngredientRecord> records;
    records.reserve(foods.size());
    for (const Food& f : foods) {
      Household h = ReadHousehold(f);
      Choice m = AmericanMeasure(f, h);
      if (metric) m = MetricMeasure(f, h, m);
      records.push_back(MakeRecord(f, h, m, metric));
    }
    std::sort(records.begin(), records.end(),
              [](const food::IngredientRecord& a, const food::IngredientRecord& b) {
                return Upper(a.Name.str()) < Upper(b.Name.str());
              });
    if (std::string(argv[i + 1]) == "-") {
      // A listing instead of files, for looking the choices over.
      for (const food::IngredientRecord& r : records)
        std::printf("%-20s|%-3s|%5s %-3s|%5s %-3s|%s|%s\n", r.Name.str().c_str(),
                    r.Measurement.str().c_str(), r.VolumeQuantity.str().c_str(),
                    r.VolumeMeasure.str().c_str(), r.OtherQuantity.str().c_str(),
                    r.OtherMeasure.str().c_str(), r.Comment.str().c_str(),
                    r.Description.str().c_str());
      continue;
    }
    if (!WriteDatabase(records, argv[i + 1])) {
      // No half-written database is left to look finished.
      const std::string dir = argv[i + 1];
      for (food::FileId f : {food::IngredientDataFile, food::IngredientKeyFile,
                             food::SupplierSectionKeyFile}) {
        platform::EraseFile(dir + "/" + food::FileTable[f].Name);
        platform::TakeIoResult();
      }
      std::fprintf(stderr, "ingredient_db: writing %s failed\n", argv[i + 1]);
      return 1;
    }
  }
  std::printf("ingredient_db: %zu foods of %zu", foods.size(), all.size());
  for (int e = 1; e < kExclusionCount; ++e)
    if (excluded[e]) std::printf("; %d %s left out", excluded[e], kExclusionNames[e]);
  std::printf("\n");
  return 0;
}

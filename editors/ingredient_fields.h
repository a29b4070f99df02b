// Where each field of the ingredient screen sits and which text of the
// record it edits.
#pragma once

#include <cstdint>
#include <string>

#include "editors/ingredient_editor.h"
#include "food/records.h"

namespace editors {

// A text of the record, whatever its capacity.
struct TextRef {
  std::uint8_t* Length;
  char* Text;
  int Capacity;
  std::string Get() const;
  void Set(const std::string& text) const;
};

template <std::size_t N>
TextRef RefOf(platform::ShortString<N>& s) {
  return {&s.Length, s.Text, static_cast<int>(N)};
}

struct FieldPlace {
  int Line, Column, Width;
  bool Number;
  const char* Help;
};

// Field f (0-27); for the vitamin, mineral and exchange lines, item k
// (vitamins 1-11, minerals and exchanges 1-8).
FieldPlace PlaceOf(int f, int k);
TextRef FieldText(food::IngredientRecord& record, int f, int k);

// The first and last item of a line field (23 to 27).
int FirstItem(int f);
int LastItem(int f);

// Draws one field's text as the editor leaves it: numbers right-aligned,
// texts padded.
void DrawField(food::IngredientRecord& record, int f, int k);

// The Print command of the editor: asks whether to show nutrition (when the
// settings say to ask), writes the record to the output and serves it.
// Returns key::Print (the editor stays on the field), or the unwind code.
std::uint8_t PrintIngredientCommand(food::IngredientRecord& record, IngredientMode mode);

}  // namespace editors

/*
 * Checks how the bytes a terminal sends become input events: keys, typed text and mouse reports.
 * The two table tests go through a helper that flattens the events into the integers a DOS program
 * would read, so a row needs only bytes and expected codes. The other two call DecodeInput
 * directly, because they look at what the helper hides: how many bytes are used while a sequence
 * is still incomplete, and the fields of a mouse event. The tests share no state, and each
 * decoding call gets its own event vector.
 */
#include "platform/keydecode.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::DecodeInput;
using platform::InputEvent;

// The key bytes a DOS program would read (extended keys as 0, scan code;
// Ctrl-C as -1, a refused character as -2), decoding all the bytes as one
// read after the Esc timeout, in the terminal's set.
std::vector<int> Keys(const std::string& bytes, const platform::UserCharset& charset = {}) {
  std::vector<InputEvent> events;
  // With the second argument true nothing more is expected, so an unfinished sequence has to be
  // settled now: a lone Esc becomes key 27 and a bare ESC [ becomes Alt-[. That is why the whole
  // input must be used up here.
  std::size_t used = DecodeInput(bytes, true, events, charset);
  EXPECT_EQ(used, bytes.size()) << "bytes left over";
  // The negative marks cannot be mistaken for a key byte. An extended key takes two entries, so Up
  // gives 0, 72, and an event of another kind, such as a mouse event, adds nothing to the list.
  std::vector<int> keys;
  for (const InputEvent& e : events) {
    if (e.What == InputEvent::Extended) {
      keys.push_back(0);
      keys.push_back(e.Code);
    } else if (e.What == InputEvent::Key) {
      keys.push_back(e.Code);
    } else if (e.What == InputEvent::Interrupt) {
      keys.push_back(-1);
    } else if (e.What == InputEvent::Refused) {
      keys.push_back(-2);
    }
  }
  return keys;
}

// The first two fields only label a failure. The bytes are a std::string, not a char pointer,
// because the Ctrl-Space row holds a NUL byte.
struct Case {
  const char* terminal;
  const char* key;
  std::string bytes;
  std::vector<int> codes;
};

// Different forms of one key must end in the same codes: Ctrl-PgUp is ESC [5;5~ in xterm and ESC
// [5^ in rxvt, and both give 0, 132. In the xterm forms the number after the semicolon is the
// modifier, 2 for Shift, 3 for Alt and 5 for Ctrl. Where a hex escape is followed by a character
// that is itself a hex digit, the literal must be split, as in Alt-A: written in one piece, the
// "a" would be read as part of the escape. Ctrl-Space gives its length because a plain literal
// would end at the NUL.
const Case Cases[] = {
    // xterm and VTE (gnome-terminal), cursor keys in normal and application mode.
    {"xterm", "Up", "\x1b[A", {0, 72}},
    {"xterm", "Down", "\x1b[B", {0, 80}},
    {"xterm", "Right", "\x1b[C", {0, 77}},
    {"xterm", "Left", "\x1b[D", {0, 75}},
    {"xterm", "Home", "\x1b[H", {0, 71}},
    {"xterm", "End", "\x1b[F", {0, 79}},
    {"xterm app", "Up", "\x1bOA", {0, 72}},
    {"xterm app", "Left", "\x1bOD", {0, 75}},
    {"xterm app", "Home", "\x1bOH", {0, 71}},
    {"xterm app", "End", "\x1bOF", {0, 79}},
    {"xterm", "Insert", "\x1b[2~", {0, 82}},
    {"xterm", "Delete", "\x1b[3~", {0, 83}},
    {"xterm", "PgUp", "\x1b[5~", {0, 73}},
    {"xterm", "PgDn", "\x1b[6~", {0, 81}},
    {"xterm", "Ctrl-PgUp", "\x1b[5;5~", {0, 132}},
    {"xterm", "Ctrl-PgDn", "\x1b[6;5~", {0, 118}},
    {"xterm", "Shift-Up", "\x1b[1;2A", {0, 72}},
    {"xterm", "Alt-Down", "\x1b[1;3B", {0, 160}},
    {"xterm", "Ctrl-Left", "\x1b[1;5D", {0, 115}},
    {"xterm", "F1", "\x1bOP", {0, 59}},
    {"xterm", "F2", "\x1bOQ", {0, 60}},
    {"xterm", "F3", "\x1bOR", {0, 61}},
    {"xterm", "F4", "\x1bOS", {0, 62}},
    {"xterm", "F5", "\x1b[15~", {0, 63}},
    {"xterm", "F6", "\x1b[17~", {0, 64}},
    {"xterm", "F7", "\x1b[18~", {0, 65}},
    {"xterm", "F8", "\x1b[19~", {0, 66}},
    {"xterm", "F9", "\x1b[20~", {0, 67}},
    {"xterm", "F10", "\x1b[21~", {0, 68}},
    {"xterm", "Shift-F3", "\x1b[1;2R", {0, 86}},
    {"xterm", "Ctrl-F1", "\x1b[1;5P", {0, 94}},
    {"xterm", "Shift-F10", "\x1b[21;2~", {0, 93}},
    {"xterm", "Shift-Tab", "\x1b[Z", {0, 15}},
    {"xterm", "Alt-X modifyOtherKeys", "\x1b[27;3;120~", {0, 45}},
    {"kitty", "Alt-P CSI u", "\x1b[112;3u", {0, 25}},
    {"kitty", "Esc CSI u", "\x1b[27u", {27}},
    // VTE's old forms.
    {"VTE", "Shift-F3 (SS3 with modifier)", "\x1bO2R", {0, 86}},
    // tmux and screen: Home and End as 1~ and 4~.
    {"tmux", "Home", "\x1b[1~", {0, 71}},
    {"tmux", "End", "\x1b[4~", {0, 79}},
    {"tmux", "Ctrl-PgUp", "\x1b[5;5~", {0, 132}},
    {"screen", "Shift-F3", "\x1b[25~", {0, 86}},
    {"screen", "F1", "\x1bOP", {0, 59}},
    // The Linux console.
    {"linux", "F1", "\x1b[[A", {0, 59}},
    {"linux", "F3", "\x1b[[C", {0, 61}},
    {"linux", "F5", "\x1b[[E", {0, 63}},
    {"linux", "F10", "\x1b[21~", {0, 68}},
    {"linux", "Shift-F3", "\x1b[25~", {0, 86}},
    {"linux", "Shift-F10", "\x1b[34~", {0, 93}},
    // rxvt.
    {"rxvt", "F1", "\x1b[11~", {0, 59}},
    {"rxvt", "F4", "\x1b[14~", {0, 62}},
    {"rxvt", "Home", "\x1b[7~", {0, 71}},
    {"rxvt", "End", "\x1b[8~", {0, 79}},
    {"rxvt", "Ctrl-PgUp", "\x1b[5^", {0, 132}},
    {"rxvt", "Ctrl-PgDn", "\x1b[6^", {0, 118}},
    {"rxvt", "Shift-PgUp", "\x1b[5$", {0, 73}},
    {"rxvt", "Shift-Up", "\x1b[a", {0, 72}},
    {"rxvt", "Ctrl-Right", "\x1bOc", {0, 116}},
    // Alt-letters as ESC + letter, in either case.
    {"any", "Alt-A", "\x1b" "a", {0, 30}},
    {"any", "Alt-C", "\x1b" "c", {0, 46}},
    {"any", "Alt-E", "\x1b" "e", {0, 18}},
    {"any", "Alt-I", "\x1bi", {0, 23}},
    {"any", "Alt-L", "\x1bl", {0, 38}},
    {"any", "Alt-M", "\x1bm", {0, 50}},
    {"any", "Alt-N", "\x1bn", {0, 49}},
    {"any", "Alt-P", "\x1bp", {0, 25}},
    {"any", "Alt-R", "\x1bR", {0, 19}},
    {"any", "Alt-X", "\x1bX", {0, 45}},
    {"any", "Alt-O (nothing after it)", "\x1bO", {0, 24}},
    {"any", "Alt-[ (nothing after it)", "\x1b[", {0, 26}},
    {"any", "Alt-1", "\x1b" "1", {0, 120}},
    // Control keys.
    {"any", "lone Esc", "\x1b", {27}},
    {"any", "Esc Esc", "\x1b\x1b", {27, 27}},
    {"any", "Esc then a key sequence", "\x1b\x1b[A", {27, 0, 72}},
    {"any", "Backspace 127", "\x7f", {8}},
    {"any", "Backspace 8", "\x08", {8}},
    {"any", "Enter", "\r", {13}},
    {"any", "Tab", "\t", {9}},
    {"any", "Ctrl-]", "\x1d", {29}},
    {"any", "Ctrl-U", "\x15", {21}},
    {"any", "Ctrl-C", "\x03", {-1}},
    {"any", "Ctrl-Space", std::string("\0", 1), {0, 3}},
    {"any", "typed text and a key", "ab\x1b[A" "c", {'a', 'b', 0, 72, 'c'}},
    {"any", "unknown sequence dropped", "\x1b[?1;2c" "x", {'x'}},
};

TEST(KeyDecoder, EveryKeyInEachTerminalsForm) {
  // These rows run with the default UserCharset; the terminal's set is varied in the next test.
  for (const Case& c : Cases) EXPECT_EQ(Keys(c.bytes), c.codes) << c.terminal << " " << c.key;
}

// Typed text in each set the terminal may send, each class of character:
// the PC's byte as a DOS keyboard gave it, or refused (the beep), never a
// key of another meaning; the keys around it are untouched.
TEST(KeyDecoder, TypedTextIsReadInTheTerminalsSet) {
  // These are named variables because the rows below hold references to them, so they must outlive
  // the table.
  const platform::UserCharset utf8 = platform::CharsetNamed("UTF-8");
  const platform::UserCharset latin1 = platform::CharsetNamed("ISO-8859-1");
  const platform::UserCharset koi8 = platform::CharsetNamed("KOI8-R");
  const platform::UserCharset ascii = platform::CharsetNamed("C");
  // The same bytes may mean different things in different sets. C3 A9 is one e acute in UTF-8 and
  // gives 130, but in ISO-8859-1 it is two characters that the PC's page lacks, so it gives -2
  // twice. A run of stray continuation bytes counts as one refusal: 80 BF followed by "a" gives
  // -2, 'a'. A zero-width space is neither a key nor a refusal and leaves no entry.
  struct TextCase {
    const char* set;
    const platform::UserCharset& charset;
    const char* what;
    std::string bytes;
    std::vector<int> codes;
  } cases[] = {
      {"UTF-8", utf8, "letters", "K\xC3\xA4se Cr\xC3\xA8me", {'K', 0x84, 's', 'e', ' ', 'C', 'r', 0x8A, 'm', 'e'}},
      {"UTF-8", utf8, "e acute, a grave, e circumflex", "\xC3\xA9\xC3\xA0\xC3\xAA", {130, 133, 136}},
      {"UTF-8", utf8, "signs", "\xC2\xB0\xC2\xBD\xC2\xA3\xC2\xB5", {248, 171, 156, 230}},
      {"UTF-8", utf8, "a frame character", "\xE2\x95\x90", {205}},
      {"UTF-8", utf8, "the page lacks it", "\xE2\x82\xAC" "x", {-2, 'x'}},
      {"UTF-8", utf8, "a control byte's glyph", "\xE2\x86\x91", {-2}},
      {"UTF-8", utf8, "outside the BMP", "\xF0\x9F\x8D\x85", {-2}},
      {"UTF-8", utf8, "not UTF-8", "\xE9t\xE9", {-2, 't', -2}},
      {"UTF-8", utf8, "a lone continuation byte", "\x80\xBF" "a", {-2, 'a'}},
      {"UTF-8", utf8, "cut short", "\xC3", {-2}},
      {"UTF-8", utf8, "zero-width space", "a\xE2\x80\x8B" "b", {'a', 'b'}},
      {"UTF-8", utf8, "no-break space", "\xC2\xA0", {' '}},
      {"UTF-8", utf8, "Alt-letter after a letter", "\xC3\xA9\x1bx", {130, 0, 45}},
      {"ISO-8859-1", latin1, "letters", "K\xE4se \xE9\xE0\xEA\xF1", {'K', 0x84, 's', 'e', ' ', 130, 133, 136, 164}},
      {"ISO-8859-1", latin1, "signs", "\xB0\xBD\xA3\xB5", {248, 171, 156, 230}},
      {"ISO-8859-1", latin1, "the page lacks it", "\xA4\xBE", {-2, -2}},
      {"ISO-8859-1", latin1, "C1 controls", "\x85\x9B", {-2, -2}},
      {"ISO-8859-1", latin1, "UTF-8 bytes are Latin-1 the page lacks", "\xC3\xA9", {-2, -2}},
      {"ISO-8859-1", latin1, "Alt-letters and keys", "\x1bx\x1b[A\xE9", {0, 45, 0, 72, 130}},
      {"ISO-8859-1", latin1, "Esc then a letter of the upper half", "\x1b\xE9", {27, 130}},
      {"KOI8-R", koi8, "a frame character", "\xA0", {205}},
      {"KOI8-R", koi8, "Cyrillic", "\xC1", {-2}},
      {"ASCII", ascii, "UTF-8 is still read", "\xC3\xA9", {130}},
      {"ASCII", ascii, "other bytes are refused", "\xE9t", {-2, 't'}},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Keys(c.bytes, c.charset), c.codes) << c.set << ": " << c.what;
}

TEST(KeyDecoder, AnIncompleteSequenceWaitsForMoreBytesOrTheTimeout) {
  // Each of these could still grow into something longer: a cursor or function key, a mouse
  // report, or, for C3, a two-byte UTF-8 character. Without the timeout the decoder must not
  // settle for the shorter reading, such as key 27 for the lone Esc.
  const std::string partial[] = {"\x1b", "\x1b[", "\x1b[1;", "\x1b[<0;10", "\x1bO", "\x1b[[", "\xc3"};
  for (const std::string& p : partial) {
    std::vector<InputEvent> events;
    // The leading "x" is complete and must come out at once, while the tail stays unused. The
    // result 1 tells the caller how much to drop; the remaining bytes have to be offered again
    // together with what arrives next.
    EXPECT_EQ(DecodeInput("x" + p, false, events), 1u) << p;
    // An ASSERT, because the next line reads the first element and must not run on an empty
    // vector.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Code, 'x');
  }
  // The rest arriving completes the key.
  std::vector<InputEvent> events;
  // The sequence is passed again from its Esc, not just the missing tail. The final ~ ends it, so
  // all 6 bytes are used and the key comes out although the timeout flag is false.
  EXPECT_EQ(DecodeInput("\x1b[5;5~", false, events), 6u);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Code, 132);
}

TEST(KeyDecoder, SgrMouseReportsGivePressesAndReleases) {
  std::vector<InputEvent> events;
  // A report ending in M is a press and one ending in m a release; the number after < tells the
  // button, 0 for left and 2 for right.
  std::string bytes =
      "\x1b[<0;10;5M"    // left press at column 10, line 5
      "\x1b[<32;11;5M"   // motion with the button held: ignored
      "\x1b[<0;11;5m"    // left release
      "\x1b[<2;80;25M"   // right press
      "\x1b[<2;80;25m"
      "\x1b[<64;1;1M"    // wheel: ignored
      "q";
  // Ignored reports must be used up as well, or they would stay at the front of the input and
  // block the "q" behind them.
  EXPECT_EQ(DecodeInput(bytes, false, events), bytes.size());
  // The seven items above leave five events, since the motion and the wheel give none. A report
  // has the column first, while the event has the line first: 0;10;5 ends up as 5, 10.
  std::vector<InputEvent> expected = {
      {InputEvent::Mouse, 0, 0, true, 5, 10},  {InputEvent::Mouse, 0, 0, false, 5, 11},
      {InputEvent::Mouse, 0, 2, true, 25, 80}, {InputEvent::Mouse, 0, 2, false, 25, 80},
      {InputEvent::Key, 'q', 0, false, 0, 0},
  };
  EXPECT_EQ(events, expected);
}

}  // namespace

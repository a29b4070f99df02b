// The terminal backend: raw mode, the alternate screen, the renderer, the
// key decoder, resizing, and giving the terminal back on every way out.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/charset.h"
#include "platform/keydecode.h"
#include "platform/run_marker.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/terminal_render.h"

namespace platform::detail {

namespace {

constexpr int InputFd = 0;
constexpr int OutputFd = 1;
constexpr int EscTimeoutMs = 30;
// A poll (no wait) and a long job's progress send the screen when this long
// has passed since the last send, so that progress shown during long jobs
// is seen.
constexpr long ProgressFlushNs = ProgressFlushMs * 1000L * 1000;

// A poll that does not wait (a long job asks at every record) looks at the
// terminal at most once in IdleLookNs while nothing comes in: a look is a
// system call or two, and a key still shows within a few milliseconds.
constexpr long IdleLookNs = 2L * 1000 * 1000;

termios SavedMode{};
bool Active = false;      // raw mode and the alternate screen are on
bool Suspended = false;   // handed to a child program
RenderState Render;
CellGlyphs Glyphs;        // the screen's characters in the terminal's set
std::string InputBytes;   // bytes read but not yet decoded
int HeldButtons = 0;
timespec LastFlush{};
bool LookedIdle = false;  // the last look found nothing, at LastIdleLook
timespec LastIdleLook{};
volatile sig_atomic_t Resized = 0;

// Sent on entering and leaving; the restore text is also written by the
// signal handlers, so it lives in a fixed buffer.
// Autowrap goes off, so that the bottom-right cell never scrolls the screen.
const char EnterText[] = "\x1b[?1049h\x1b[?7l\x1b[H\x1b[2J";
const char MouseOnText[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char LeaveText[] =
    "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l\x1b[?25h";
// Not for the Linux console, which misreads them: the PC's underline cursor
// (DECSCUSR) and back to the terminal's own; and xterm's "Meta and Alt send
// ESC" (modes 1036 and 1039, saved and restored), so that Alt-letters come
// as ESC + letter rather than as accented characters.
const char XtermEnterText[] = "\x1b[3 q\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h";
const char XtermLeaveText[] = "\x1b[0 q\x1b[?1036r\x1b[?1039r";
bool XtermModes = true;

// Signal handlers write through this too: write() and poll() only.
void WriteAll(const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(OutputFd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{OutputFd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

void WriteAll(const std::string& s) { WriteAll(s.data(), s.size()); }

void ReadSize() {
  winsize ws{};
  if (::ioctl(OutputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    Render.Rows = ws.ws_row;
    Render.Columns = ws.ws_col;
  } else {
    Render.Rows = ScreenLines;
    Render.Columns = ScreenColumns;
  }
}

// flush: drop what was typed before (at start); after a stop the keys that
// came meanwhile are kept.
bool EnterRawMode(bool flush = true) {
  termios raw = SavedMode;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return ::tcsetattr(InputFd, flush ? TCSAFLUSH : TCSANOW, &raw) == 0;
}

// The screen's modes, the counterpart of GiveTerminalBack (signal-safe).
void WriteEnterText() {
  WriteAll(EnterText, sizeof EnterText - 1);
  if (XtermModes) WriteAll(XtermEnterText, sizeof XtermEnterText - 1);
  if (MouseAvailable) WriteAll(MouseOnText, sizeof MouseOnText - 1);
}

void EnterScreen() {
  WriteEnterText();
  Render.Valid = false;
  Render.CursorShown = -1;
  Render.Attribute = -1;
  Render.Line = Render.Column = 0;
}

// The one way the terminal is given back, for every way out: the normal end,
// a child program, a stop and a fatal signal.  The cursor shape and modes
// 1036/1039 (where they were set), mouse reporting, attributes, line wrap,
// the cursor, the normal screen, then the saved terminal modes.  Signal-safe
// (write and tcsetattr only).  flushInput drops keys typed but not read.
void GiveTerminalBack(bool flushInput) {
  int saved = errno;
  if (XtermModes) WriteAll(XtermLeaveText, sizeof XtermLeaveText - 1);
  WriteAll(LeaveText, sizeof LeaveText - 1);
  ::tcsetattr(InputFd, flushInput ? TCSAFLUSH : TCSANOW, &SavedMode);
  errno = saved;
}

void LeaveScreen() { GiveTerminalBack(true); }

// Fatal signals: give the terminal back, then die of the signal as before.
void FatalSignal(int sig) {
  if (Active && !Suspended) GiveTerminalBack(false);
  // A termination from outside is an end like Alt-X for the run markers.
  if (sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT) RemoveMarkersAtSignal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Takes the terminal again after the program was stopped and continued; the
// next poll redraws the screen.
void RetakeAfterStop() {
  if (!Active || Suspended) return;
  // Keys typed while the terminal was given back stay to be read: with no
  // shell to take over, the program never really stopped.
  EnterRawMode(false);
  WriteEnterText();
  Resized = 1;
}

// A stop from outside (kill -TSTP): give the terminal back while stopped.
void StopSignal(int) {
  int saved = errno;
  if (Active && !Suspended) GiveTerminalBack(false);
  // Stop for real: the default action, with the signal let through at once
  // (it is blocked while its handler runs; left pending it would come back to
  // this handler).  A group with no shell to continue it ignores the stop.
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  // Continued.
  struct sigaction a {};
  sigemptyset(&a.sa_mask);
  a.sa_handler = StopSignal;
  ::sigaction(SIGTSTP, &a, nullptr);
  RetakeAfterStop();
  errno = saved;
}

void ContinueSignal(int) {
  int saved = errno;
  RetakeAfterStop();
  errno = saved;
}

void InterruptSignal(int) { InterruptRequested = 1; }
void ResizeSignal(int) { Resized = 1; }

void InstallHandlers() {
  struct sigaction a {};
  sigemptyset(&a.sa_mask);
  a.sa_handler = FatalSignal;
  a.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGTERM, SIGHUP, SIGQUIT, SIGILL})
    ::sigaction(sig, &a, nullptr);
  a.sa_flags = 0;  // no restart: a blocked read returns to see the flag
  a.sa_handler = InterruptSignal;
  ::sigaction(SIGINT, &a, nullptr);
  a.sa_handler = ResizeSignal;
  ::sigaction(SIGWINCH, &a, nullptr);
  a.sa_handler = StopSignal;
  ::sigaction(SIGTSTP, &a, nullptr);
  a.sa_handler = ContinueSignal;
  ::sigaction(SIGCONT, &a, nullptr);
}

void HandleResize() {
  if (!Resized) return;
  Resized = 0;
  ReadSize();
  Render.Valid = false;
  Render.Attribute = -1;
  Render.CursorShown = -1;
  Render.Line = Render.Column = 0;
  TerminalFlush();
}

long NsSince(const timespec& t, clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return (now.tv_sec - t.tv_sec) * 1000000000L + (now.tv_nsec - t.tv_nsec);
}

// Reads what is there without waiting; false at the end of the input.
bool ReadAvailable() {
  char buf[512];
  for (;;) {
    pollfd p{InputFd, POLLIN, 0};
    int r = ::poll(&p, 1, 0);
    if (r <= 0) return true;
    if (!(p.revents & POLLIN)) return (p.revents & (POLLHUP | POLLERR)) == 0;
    ssize_t n = ::read(InputFd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN;
    }
    if (n == 0) return false;
    InputBytes.append(buf, static_cast<std::size_t>(n));
    if (n < static_cast<ssize_t>(sizeof buf)) return true;
  }
}

void Apply(const std::vector<InputEvent>& events) {
  bool refused = false;
  for (const InputEvent& e : events) {
    switch (e.What) {
      case InputEvent::Refused:
        // One beep for a run of them (a paste).
        if (!refused) Bell();
        refused = true;
        break;
      case InputEvent::Key:
        QueueKey(e.Code);
        break;
      case InputEvent::Extended:
        QueueExtended(e.Code);
        break;
      case InputEvent::Interrupt:
        Halt(255);
      case InputEvent::Mouse: {
        if (!MouseAvailable || e.Button == 1) break;
        int bit = e.Button == 0 ? 1 : 2;
        HeldButtons = e.Pressed ? (HeldButtons | bit) : (HeldButtons & ~bit);
        int column = e.Column < 1 ? 1 : e.Column > ScreenColumns ? ScreenColumns : e.Column;
        int line = e.Line < 1 ? 1 : e.Line > ScreenLines ? ScreenLines : e.Line;
        PendingMouse.push_back({HeldButtons, column, line});
        break;
      }
    }
  }
}

// Decodes what has been read; an unfinished sequence gets the Esc timeout.
void DecodeRead() {
  if (InputBytes.empty()) return;
  std::vector<InputEvent> events;
  const UserCharset& charset = ActiveCharset();
  std::size_t used = DecodeInput(InputBytes, false, events, charset);
  InputBytes.erase(0, used);
  if (!InputBytes.empty()) {
    pollfd p{InputFd, POLLIN, 0};
    if (::poll(&p, 1, EscTimeoutMs) > 0) ReadAvailable();
    used = DecodeInput(InputBytes, false, events, charset);
    InputBytes.erase(0, used);
    if (!InputBytes.empty()) {
      DecodeInput(InputBytes, true, events, charset);
      InputBytes.clear();
    }
  }
  Apply(events);
}

}  // namespace

bool TerminalStart() {
  if (::tcgetattr(InputFd, &SavedMode) != 0) return false;
  const char* term = std::getenv("TERM");
  XtermModes = !(term && std::strncmp(term, "linux", 5) == 0);
  SetCellGlyphs(Glyphs, ActiveCharset());
  Render.Glyphs = &Glyphs;
  if (!EnterRawMode()) return false;
  Active = true;
  Suspended = false;
  InstallHandlers();
  ReadSize();
  EnterScreen();
  clock_gettime(CLOCK_MONOTONIC, &LastFlush);
  return true;
}

void TerminalStop() {
  if (!Active) return;
  if (!Suspended) LeaveScreen();
  Active = false;
  Suspended = false;
}

void TerminalFlush() {
  if (!Active || Suspended) return;
  std::string out;
  RenderScreen(VideoMemory(), WhereY(), WhereX(), CursorVisible(), Render, out);
  if (!out.empty()) WriteAll(out);
  clock_gettime(CLOCK_MONOTONIC, &LastFlush);
}

void TerminalFlushIfDue() {
  // The coarse clock is several times cheaper to read and a few
  // milliseconds behind at most: plenty for a send every 50 ms, read once
  // per step of a long job.
  if (NsSince(LastFlush, CLOCK_MONOTONIC_COARSE) >= ProgressFlushNs) TerminalFlush();
}

void TerminalInvalidate() {
  Render.Valid = false;
  Render.Attribute = -1;
}

void TerminalPoll(bool wait) {
  if (!Active || Suspended) return;
  HandleResize();
  if (!wait) {
    TerminalFlushIfDue();
    if (LookedIdle && NsSince(LastIdleLook, CLOCK_MONOTONIC) < IdleLookNs) return;
  }
  for (;;) {
    if (!ReadAvailable() && InputBytes.empty()) {
      // The terminal is gone: nothing more will ever come.
      Halt(255);
    }
    LookedIdle = InputBytes.empty();
    if (LookedIdle) clock_gettime(CLOCK_MONOTONIC, &LastIdleLook);
    DecodeRead();
    if (!wait || !PendingKeys.empty() || !PendingMouse.empty()) return;
    TerminalFlush();
    pollfd p{InputFd, POLLIN, 0};
    int r = ::poll(&p, 1, -1);
    if (r < 0 && errno == EINTR) {
      CheckInterrupt();
      HandleResize();
    }
  }
}

void TerminalBell() {
  if (Active && !Suspended) WriteAll("\a", 1);
}

void TerminalSuspend() {
  if (!Active || Suspended) return;
  LeaveScreen();
  Suspended = true;
}

void TerminalResume() {
  if (!Active || !Suspended) return;
  Suspended = false;
  EnterRawMode();
  ReadSize();
  EnterScreen();
  TerminalFlush();
}

void TerminalPrintAfterExit(const std::string& lines) {
  std::string s;
  std::size_t start = 0;
  while (start <= lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    for (char c : std::string_view(lines).substr(start, end - start))
      s += Glyphs.Of(static_cast<std::uint8_t>(c));
    s += "\n";
    start = end + 1;
  }
  WriteAll(s);
}

}  // namespace platform::detail

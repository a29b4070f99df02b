// The page pool of the key files, as the tree code sees it: pages are asked
// for by file and page number and handed out as buffer numbers.  A buffer
// number stays good until the buffer is reused for another page, which only
// a later GetPage or NewPage can do.  The tree code holds at most two pages
// when it asks for a third, and those two were asked for more recently than
// any other, so with at least MinPoolCapacity buffers a held page is never
// the one reused.
//
// A page is widened to the longest key when it is read from its file, and
// checked then: a page that could lead outside a page or the file is a
// damaged page, and the program ends before the tree code sees it.  A page
// in the pool was checked when it was read and is only changed by the tree
// code, which keeps it sound, so it is not checked again on later requests.
//
// A changed page reaches its file when its buffer is reused for another page
// or when its file is closed (ReleasePages); nothing else writes pages.
#pragma once

#include "store/key_file.h"

namespace store {

// The buffer holding page n of file, read from the file when not in the pool.
int GetPage(KeyFile& file, int n);
// A buffer for a new page of file (a freed slot or the next one), zero-filled
// and not yet changed; nothing is read.
int NewPage(KeyFile& file);
// Puts the buffer's page on its file's free chain and empties the buffer.
void FreePage(int buffer);

KeyPage& PageOf(int buffer);
int PageNumberOf(int buffer);
void MarkDirty(int buffer);

// Writes the changed pages of file back (in page order) and empties every
// buffer that holds one of its pages.
void ReleasePages(KeyFile& file);
// Empties the buffers of file without writing anything: pages left by an
// earlier use of the same KeyFile that was never closed.
void ForgetPages(const KeyFile& file);

// Drops the searches key_file.cpp remembers (the pool is emptied: a tree
// whose changed pages are forgotten is not the one they were made in).
void ForgetSearches();

// Ends the program on a damaged page of file.
[[noreturn]] void DamagedPage(KeyFile& file, int page);

}  // namespace store

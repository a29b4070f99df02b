// What the distribution shipped before: SHIPPED.SUM on the distribution disk
// names the files a user may change (the templates, the import layout and
// its sample text) with the SHA-256 of every form in which a release
// shipped them, in the form sha256sum writes ("<64 hex digits>  NAME", one
// line each; '#' lines are comments).  A user's copy equal to one of them is
// the one shipped and may be replaced; any other is the user's own.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace install {

inline constexpr std::string_view ShippedSumsName = "SHIPPED.SUM";

// The SHA-256 of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// File name -> the digests of its shipped forms.
using ShippedSums = std::map<std::string, std::set<std::string>>;
// Reads the lines of SHIPPED.SUM; a line of another form is skipped.
ShippedSums ParseShippedSums(std::string_view text);

// Reads the list from a file; false when it cannot be read.
bool ReadShippedSums(const std::string& path, ShippedSums& sums);

// The files of the list that the current directory holds in a form never
// shipped (the user's own copies), in the list's order of names.
std::vector<std::string> UsersOwnCopies(const ShippedSums& sums);

}  // namespace install

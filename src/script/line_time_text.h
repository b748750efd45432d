#pragma once
// Rewriting the time of one track line in the script's own bytes: only the number that starts
// the line changes, every other byte of the file stays as it was. Lines are found as
// Script::read counts them (line feeds, a byte 0x1A ends the text), the number as its reader
// reads it.
//
//   std::string text = ...whole script.txt...;
//   LineTimeChange change;
//   if (!rewriteLineTime(text, 14, 12.5 - baseTime, change, why)) show(why);
//   // change.before "12", change.after "12.5"; undo: replaceLineTime(text, 14, "12.5", "12")

#include <string>

struct LineTimeChange {
    std::string before;  // the number as it was written
    std::string after;   // the number now written
};

// The number `seconds` (rounded to thousandths) in the form of `written`: as many decimals as
// it had, more only where the value needs them (up to three), a "+" or a bare "." kept. An
// exponent form comes back as a plain decimal.
std::string formatLikeWritten(const std::string& written, double seconds);

// The text of line `line` (from 1) as Script::read gives it: without its line end, a CR before
// the line feed dropped. False when the text has no such line.
bool lineTextAt(const std::string& text, int line, std::string& out);

// Writes `seconds` (the line's own number, base time already taken off) as the time of line
// `line` (from 1) of `text`. False, with why in `why` and the text untouched, when there is no
// such line, it is a comment or starts with no number, or its first word is more than a number
// ("8,5", "12s").
bool rewriteLineTime(std::string& text, int line, double seconds, LineTimeChange& change,
                     std::string& why);
// Puts `after` where line `line`'s time reads `expected`, exactly; false with why when the line's
// time is another text now (the file was changed meanwhile).
bool replaceLineTime(std::string& text, int line, const std::string& expected,
                     const std::string& after, std::string& why);

// SPDX-License-Identifier: GPL-2.0-or-later
// The credit lines of the About text, 30 characters at most each.
#include "frontend/credits.h"

namespace frontend {

// Holds the credits as a fixed table of text lines, top to bottom, with the layout kept in the
// strings themselves: leading spaces indent a line and an empty string is a blank one. The
// trailing numbers count from 1, so the line marked 10 is element 9. A line put in or taken out
// shifts the numbers after it and has to go with a change of kCreditLines: one string too many
// does not compile, while one too few leaves an empty view at the end. The rules of dashes, 1 + 28
// + 1 characters, are exactly the full width of 30. The views point at string literals, which last
// as long as the program.
const std::array<std::string_view, kCreditLines> kCreditLinesText = {
    "      Programming",               // 1
    "         Orlan Vesk",             // 2
    "      Graphics",                  // 3
    "         Mira Quellan",           // 4
    "      Music and sound",           // 5
    "         Dax Pellowan",           // 6
    "",                                // 7
    "",                                // 8
    "",                                // 9
    "     QUILLFERN SOFTWORKS",        // 10
    "",                                // 11
    "",                                // 12
    "This is the demo version.",       // 13
    "",                                // 14
    "Our little space game has",       // 15
    " two worlds to fly through,",     // 16
    " a handful of foes and one",      // 17
    " big boss waiting at the end.",   // 18
    "  The full game brings twelve",   // 19
    "  worlds, new ships, a shop",     // 20
    "  and a soundtrack to match.",    // 21
    "",                                // 22
    "We wrote every line of it in",    // 23
    "the evenings, after school and",  // 24
    "after work, on two old PCs and",  // 25
    "far too much cold tea. If you",   // 26
    "like what you see, copy this",    // 27
    "demo for your friends and put",   // 28
    "it on every board you know.",     // 29
    "",                                // 30
    "*----------------------------*",  // 31
    "",                                // 32
    "Thanks go to everyone who",       // 33
    "tested early versions, sent",     // 34
    "us letters and found the bugs",   // 35
    "we swore were not there. Keep",   // 36
    "the ideas coming: the best of",   // 37
    "them made it into the game.",     // 38
    "Settings live in VQ.CFG; the",    // 39
    "Options screen changes them",     // 40
    "and saves them when you leave",   // 41
    "with Esc. More stars look",       // 42
    "nicer but slow an old machine",   // 43
    "down.",                           // 44
    "",                                // 45
    "*----------------------------*",  // 46
    "",                                // 47
    "         Fly fast,",              // 48
    "dream big, and never stop.",      // 49
    "",                                // 50
    "QUILLFERN SOFTWORKS: made for",   // 51
    "the stars, one pixel at a time",  // 52
};

}  // namespace frontend

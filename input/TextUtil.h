// input/TextUtil.h
//
// Character tests and in-place operations on zero-terminated 8-bit text. Characters are bytes taken as
// signed values: the tests look only at the low 8 bits of their argument, and bytes of 128 and above
// belong to none of the ASCII classes tested here. Nothing depends on the process's locale. Of these the
// library calls only IsStrEnd (the run driver, for the input stem); the others complete the module's
// interface for code beside the library, and tests/test_input_textutil.cpp holds them to their contracts.
#pragma once

// Turns every ASCII capital of text into its small letter, in place; other bytes stay.
void fStrLower(char* text);

// Turns every ASCII small letter of text into its capital, in place; other bytes stay.
void fStrUpper(char* text);

// Skips blanks and tabs at the text cursor, then takes the longest run of ASCII letters, digits and
// characters of extra; stores at most most of them and a terminator into dest (which holds most + 1
// bytes; a negative most stores nothing) and leaves the cursor after the whole run, stored or not.
//   char* at = text; fGetField(&at, word, 31, "_.");   // "  ab_c.d+e" gives "ab_c.d", at on "+"
void fGetField(char** cursor, char* dest, int most, const char* extra);

// Returns 1 for an ASCII letter or digit, else 0.
int ffIsALetterOrNum(int c);

// Returns 1 for an ASCII letter, else 0.
int fIsALetter(int c);

// Returns 1 when c is one of the characters of set (its terminator not included, so never for 0), else 0.
int fIsInSet(const char* set, int c);

// Returns 1 for a decimal digit, else 0.
int fIsNum(int c);

// Returns 1 for a hexadecimal digit (0-9, A-F, a-f), else 0.
int fIsHex(int c);

// Returns the value 0..9 of a decimal digit, 0 for any other character.
int dtoi(int c);

// Returns the value 0..15 of a hexadecimal digit, 0 for any other character.
int xtoi(int c);

// In place: turns tabs into blanks, then every run of blanks into one blank.
void fPackWhiteSpace(char* text);

// If text ends with ending (byte for byte, letter case counting), returns where the ending begins
// within text; otherwise null. An empty ending gives text's terminator; one longer than text gives null.
const char* IsStrEnd(const char* text, const char* ending);

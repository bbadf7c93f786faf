// Tagged text: the engine's text files write each value between an opening
// marker such as "<EmissionRate>" and a closing marker such as
// "<#EmissionRate>". These helpers find such a value in a text or in a file
// and hand it back as a string, an int or a float. They know no tag: the
// caller passes both markers, which may be any strings.
//
// Numbers are read as the C library's atoi and atof read them in the "C"
// locale, whatever locale the program has set, so a decimal-comma locale
// never changes what a file means.
#pragma once

#include <cstdint>
#include <string>

// The value between the first opening marker and the first closing marker
// behind it, untrimmed; throws KvCExpStringNotFound when either is missing.
std::string ExtractString(const std::string &text, const std::string &openMarker,
                          const std::string &closeMarker);

// The value converted as atoi does; throws KvCExpStringNotFound.
int ExtractInt(const std::string &text, const std::string &openMarker,
               const std::string &closeMarker);

// The value converted as atof does, rounded to float; throws KvCExpStringNotFound.
float ExtractFloat(const std::string &text, const std::string &openMarker,
                   const std::string &closeMarker);

// The file's text with its line ends dropped, read in one pass bounded by the
// file's size. Lines are joined with nothing between them, so a value or a
// marker may run over a line break. Throws KvCExpFileNotFound when the file
// cannot be opened and KvCExpFileReadError when it cannot be read whole.
std::string ReadTaggedText(const std::string &fileName);

// The same for a file that may be no larger than `maxBytes`: a larger one
// throws KvCExpFileReadError before any of it is read, so a file made huge
// (a sparse file takes no disk) costs no memory. *fileSize (when given)
// receives the file's size as soon as it is known, for the caller to say why.
std::string ReadTaggedText(const std::string &fileName, std::uint64_t maxBytes,
                           std::uint64_t *fileSize = nullptr);

// ExtractString on the file's text; throws what ReadTaggedText and ExtractString throw.
std::string ExtractStringFromFile(const std::string &fileName, const std::string &openMarker,
                                  const std::string &closeMarker);

// ExtractInt on the file's text.
int ExtractIntFromFile(const std::string &fileName, const std::string &openMarker,
                       const std::string &closeMarker);

// ExtractFloat on the file's text.
float ExtractFloatFromFile(const std::string &fileName, const std::string &openMarker,
                           const std::string &closeMarker);

// atoi in the "C" locale: leading white space, an optional sign, decimal
// digits up to the first other character; 0 when no number leads the text.
// The text ends at its first zero character, as a C string does.
int KvAtoiC(const std::string &text);

// atof in the "C" locale (decimal point, exponent, hexadecimal, inf and nan
// as strtod reads them); 0 when no number leads the text.
double KvAtofC(const std::string &text);

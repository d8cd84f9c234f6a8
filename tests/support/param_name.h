#pragma once
// A table row's own words as the name of its test: GoogleTest takes letters,
// digits and underscores only.
#include <cctype>
#include <string>

namespace zq::test {

inline std::string ParamName(std::string name) {
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace zq::test

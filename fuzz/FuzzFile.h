#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

// The parsers under test read files by path, as the program does: each input is written to one
// scratch file of this fuzzing process first (named at random, so parallel jobs stay apart).
inline std::u16string WriteFuzzInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() /
       ("zantor-fuzz-" + std::to_string(std::random_device{}()) + ".xml"))
          .string();
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return std::u16string(path.begin(), path.end());
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// The parsers under test read files by path, as the program does: each input is written to one
// scratch file of this fuzzing process first (named at random, so parallel jobs stay apart).
inline std::u16string WriteFuzzInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() /
       ("zantor-fuzz-" + std::to_string(std::random_device{}()) + ".xml"))
          .string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return std::u16string(path.begin(), path.end());
}

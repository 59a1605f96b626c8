// Digests of whole files (OpenSSL). Upper-case hexadecimal; std::nullopt when
// no file is at the path, or when it cannot be read (logged).
#pragma once

#include <optional>
#include <string>

namespace MyUtilities {

std::optional<std::string> HashMD5(const std::string& filePath);     // "D4-1D-8C-..." (16 pairs)
std::optional<std::string> HashMD5Hex(const std::string& filePath);  // 32 digits
std::optional<std::string> HashSHA1(const std::string& filePath);    // 20 pairs
std::optional<std::string> HashSHA1Hex(const std::string& filePath); // 40 digits

}  // namespace MyUtilities

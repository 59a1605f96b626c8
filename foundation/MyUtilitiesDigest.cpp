/*
 * Computes the MD5 or SHA-1 digest of a file and returns it as uppercase hex, with or without
 * dashes between the bytes. The public functions choose algorithm and style, then Text runs Digest
 * over the file and formats the bytes with Hex. Failure to open, read or hash the file gives
 * nullopt; a path that is not a regular file does so without a log entry.
 */
#include "foundation/MyUtilitiesDigest.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/Log.h"

namespace MyUtilities {

namespace {

// Lets unique_ptr free the OpenSSL context on each early return in Digest.
struct CtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::optional<std::vector<unsigned char>> Digest(const std::string& filePath, const EVP_MD* md,
                                                 const char* operation) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false and does not throw.
    if (!std::filesystem::is_regular_file(filePath, ec)) return std::nullopt;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        platform::Log::Error(std::string("[MyUtilities] ") + operation + "(): cannot read \"" + filePath + "\"");
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return std::nullopt;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and sets the stream's fail state, yet its bytes are in
        // the buffer. gcount() tells how many to hash before the loop ends.
        const std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(got)) != 1)
            return std::nullopt;
    }
    // The loop ends at the end of the file and on an I/O error alike; bad() singles out the error,
    // so no digest of partial content is returned.
    if (in.bad()) {
        platform::Log::Error(std::string("[MyUtilities] ") + operation + "(): read failed for \"" + filePath + "\"");
        return std::nullopt;
    }
    std::vector<unsigned char> out(static_cast<std::size_t>(EVP_MD_get_size(md)));
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1) return std::nullopt;
    out.resize(len);
    return out;
}

// The bytes 0x0A and 0xFF give "0A-FF" when dashed and "0AFF" otherwise.
std::string Hex(const std::vector<unsigned char>& bytes, bool dashed) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (dashed && i > 0) out.push_back('-');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

std::optional<std::string> Text(const std::string& path, const EVP_MD* md, const char* op, bool dashed) {
    auto d = Digest(path, md, op);
    if (!d) return std::nullopt;
    return Hex(*d, dashed);
}

}  // namespace

std::optional<std::string> HashMD5(const std::string& filePath) { return Text(filePath, EVP_md5(), "HashMD5", true); }
std::optional<std::string> HashMD5Hex(const std::string& filePath) {
    return Text(filePath, EVP_md5(), "HashMD5Hex", false);
}
std::optional<std::string> HashSHA1(const std::string& filePath) {
    return Text(filePath, EVP_sha1(), "HashSHA1", true);
}
std::optional<std::string> HashSHA1Hex(const std::string& filePath) {
    return Text(filePath, EVP_sha1(), "HashSHA1Hex", false);
}

}  // namespace MyUtilities

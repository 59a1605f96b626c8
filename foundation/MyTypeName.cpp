/*
 * Turns a type_info into a readable class name by demangling it and cutting the qualifiers before
 * the outermost name.
 */
#include "foundation/MyTypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace MyTypeNameDetail {

std::string ShortName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the deleter has to be free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    std::string full = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
    // Drop the namespace of the outermost name (not inside template arguments).
    int depth = 0;
    std::size_t cut = 0;
    // For a::Box<b::Item> cut ends at 3, giving Box<b::Item>; the inner :: sits at depth 1 and is
    // ignored.
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        else if (c == '>' || c == ')') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

}  // namespace MyTypeNameDetail

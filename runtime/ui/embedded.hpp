// Files built into the program (the form definitions and their pictures).
#pragma once

#include <cstddef>
#include <span>

namespace rt {

struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// Defined by the generated source of the forms library.
std::span<const EmbeddedFile> EmbeddedFiles();

}  // namespace rt

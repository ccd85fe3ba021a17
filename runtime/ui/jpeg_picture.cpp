// JPEG skin pictures: decompression only, straight from the embedded bytes.
#include "runtime/ui/jpeg_picture.hpp"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "runtime/failure.hpp"
#include "runtime/ui/embedded.hpp"
#include "runtime/ui/forms.hpp"

namespace rt {
namespace {

// libjpeg reports errors by calling error_exit, which must not return; we
// jump back out of the decoder with its message instead.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->escape, 1);
}

// Warnings mean the data were damaged (a truncated file is patched with
// grey); such a picture counts as undecodable rather than shown half-grey.
void FailOnWarning(j_common_ptr info, int level) {
    if (level < 0) JumpOut(info);
}

// Everything the decoder touches after setjmp lives here, outside the frame
// that calls setjmp, so its values survive the jump back.
struct Decoding {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    QImage picture;
};

bool Decode(Decoding& state, std::span<const unsigned char> bytes) {
    state.info.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = JumpOut;
    state.errors.base.emit_message = FailOnWarning;
    jpeg_create_decompress(&state.info);
    if (setjmp(state.errors.escape)) return false;
    jpeg_mem_src(&state.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&state.info, TRUE);
    state.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&state.info);
    state.picture = QImage(static_cast<int>(state.info.output_width), static_cast<int>(state.info.output_height),
                           QImage::Format_RGB888);
    if (state.picture.isNull()) {
        std::snprintf(state.errors.message, sizeof state.errors.message, "picture too large");
        return false;
    }
    while (state.info.output_scanline < state.info.output_height) {
        JSAMPROW row = state.picture.scanLine(static_cast<int>(state.info.output_scanline));
        jpeg_read_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_decompress(&state.info);
    return true;
}

}  // namespace

DecodedJpeg DecodeJpeg(std::span<const unsigned char> bytes) {
    DecodedJpeg result;
    if (bytes.empty()) {
        result.error = "empty picture file";
        return result;
    }
    Decoding state;
    const bool decoded = Decode(state, bytes);
    jpeg_destroy_decompress(&state.info);
    if (decoded)
        result.picture = std::move(state.picture);
    else
        result.error = state.errors.message;
    return result;
}

QImage LoadEmbeddedPicture(const QString& name) {
    for (const EmbeddedFile& file : EmbeddedFiles()) {
        if (file.name == nullptr || name != QLatin1String(file.name)) continue;
        DecodedJpeg decoded = DecodeJpeg({file.data, file.size});
        if (decoded.picture) return *decoded.picture;
        break;
    }
    RuntimeFailure(0, kFormDataFault);
}

}  // namespace rt

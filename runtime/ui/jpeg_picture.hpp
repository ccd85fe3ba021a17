// Decoding the JPEG skin pictures carried inside the program.
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <span>
#include <string>

namespace rt {

struct DecodedJpeg {
    std::optional<QImage> picture;  // RGB888, absent when decoding failed
    std::string error;              // libjpeg's message when it failed
};

// Decodes a whole JPEG file held in memory. A truncated, corrupt or foreign
// file gives an error instead of a picture.
DecodedJpeg DecodeJpeg(std::span<const unsigned char> bytes);

// The decoded picture of an embedded JPEG file; a file that is missing or
// does not decode is a runtime failure of the form.
QImage LoadEmbeddedPicture(const QString& name);

}  // namespace rt

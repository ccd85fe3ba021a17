// The form-definition parser on arbitrary bytes.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "runtime/ui/forms.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    rt::WindowTemplate form;
    QString error;
    // A refused definition must bring a message, since callers such as the form id test print it
    // as their only explanation.
    if (!rt::ParseWindowTemplate(json, form, error) && error.isEmpty()) __builtin_trap();
    return 0;
}

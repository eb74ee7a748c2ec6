#include "core/network/form_encoding.h"

#include <array>
#include <string_view>

namespace form_encoding {

namespace {

// Which bytes an encoding keeps as they are.
using KeptBytes = std::array<bool, 256>;

constexpr KeptBytes keptBytes(std::string_view extra) {
    KeptBytes kept{};
    for (int c = 0; c < 256; ++c)
        kept[size_t(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    for (const char c : extra) kept[static_cast<unsigned char>(c)] = true;
    return kept;
}

constexpr KeptBytes kFormKept = keptBytes("-._~");
constexpr KeptBytes kUriKept = keptBytes("-_.!~*'()");

// Written straight into room for the worst case: a request can carry
// megabytes of JSON (thousands of unsent bills), and growing the output a
// byte at a time made that a long pause of the window.
QByteArray encode(const QString& text, bool spaceAsPlus, const KeptBytes& kept) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() * 3, Qt::Uninitialized);
    char* to = out.data();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (kept[byte]) {
            *to++ = c;
        } else if (spaceAsPlus && c == ' ') {
            *to++ = '+';
        } else {
            *to++ = '%';
            *to++ = kHex[byte >> 4];
            *to++ = kHex[byte & 0x0F];
        }
    }
    out.truncate(to - out.data());
    return out;
}

}  // namespace

QByteArray encodeFormComponent(const QString& text) { return encode(text, true, kFormKept); }

QByteArray encodeURIComponent(const QString& text) { return encode(text, false, kUriKept); }

QByteArray encodeFormBody(const OrderedTextMap& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields.entries()) {
        if (!body.isEmpty()) body.append('&');
        body.append(encodeFormComponent(name));
        body.append('=');
        body.append(encodeFormComponent(value));
    }
    return body;
}

}  // namespace form_encoding

#include "core/network/form_encoding.h"

namespace form_encoding {

namespace {

bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void appendEscaped(QByteArray& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.append('%');
    out.append(kHex[byte >> 4]);
    out.append(kHex[byte & 0x0F]);
}

template <typename KeepFn>
QByteArray encode(const QString& text, bool spaceAsPlus, KeepFn keep) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isAsciiAlnum(c) || keep(c)) {
            out.append(c);
        } else if (spaceAsPlus && c == ' ') {
            out.append('+');
        } else {
            appendEscaped(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

}  // namespace

QByteArray encodeFormComponent(const QString& text) {
    return encode(text, true, [](char c) { return c == '-' || c == '.' || c == '_' || c == '~'; });
}

QByteArray encodeURIComponent(const QString& text) {
    static const QByteArray kKept("-_.!~*'()");
    return encode(text, false, [](char c) { return kKept.contains(c); });
}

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

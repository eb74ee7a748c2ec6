#include "database/flat_extra.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace flat_extra {

namespace {

// One value of the object as its JSON holds it.
struct Value {
    enum Kind { Missing, Null, Integer, Real } kind = Missing;
    qint64 integer = 0;
    double real = 0;

    bool isNumber() const { return kind == Integer || kind == Real; }
    double number() const { return kind == Integer ? double(integer) : real; }
};

// The keys read here, in BillExtra::fromJson's terms.
enum Key { kBaoxiaoed, kBaoxiaotime, kBaoxiaov, kTransfee, kRefundid, kRefundv, kRefundsid, kFlag, kKeys };
constexpr std::array<std::string_view, kKeys> kKeyNames{"baoxiaoed", "baoxiaotime", "baoxiaov",  "transfee",
                                                        "refundid",  "refundv",     "refundsid", "flag"};
using Values = std::array<Value, kKeys>;

// A cursor over the text, with JSON's own whitespace.
class Scanner {
public:
    explicit Scanner(std::string_view text) : _text(text) {}

    bool atEnd() {
        space();
        return _at == _text.size();
    }
    // The next character after whitespace is `c` (taken), or false.
    bool take(char c) {
        space();
        if (_at >= _text.size() || _text[_at] != c) return false;
        ++_at;
        return true;
    }
    // A key without escapes (the opening quote taken already).
    bool key(std::string_view& out) {
        const std::size_t from = _at;
        while (_at < _text.size() && _text[_at] != '"' && _text[_at] != '\\' &&
               static_cast<unsigned char>(_text[_at]) >= 0x20)
            ++_at;
        if (_at >= _text.size() || _text[_at] != '"') return false;
        out = _text.substr(from, _at - from);
        ++_at;
        return true;
    }
    // null, or a number of JSON's grammar (nothing looser) that fits a
    // 64-bit integer or a finite double.
    bool value(Value& out) {
        space();
        if (_text.substr(_at, 4) == "null") {
            _at += 4;
            out = {Value::Null, 0, 0};
            return true;
        }
        return number(out);
    }

private:
    void space() {
        while (_at < _text.size() &&
               (_text[_at] == ' ' || _text[_at] == '\t' || _text[_at] == '\n' || _text[_at] == '\r'))
            ++_at;
    }
    std::size_t digits() {
        const std::size_t from = _at;
        while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9') ++_at;
        return _at - from;
    }
    bool number(Value& out) {
        const std::size_t start = _at;
        if (_at < _text.size() && _text[_at] == '-') ++_at;
        const std::size_t whole = _at;
        if (digits() == 0 || (_text[whole] == '0' && _at - whole > 1)) return false;
        bool real = false;
        if (_at < _text.size() && _text[_at] == '.') {
            ++_at;
            if (digits() == 0) return false;
            real = true;
        }
        if (_at < _text.size() && (_text[_at] == 'e' || _text[_at] == 'E')) {
            ++_at;
            if (_at < _text.size() && (_text[_at] == '+' || _text[_at] == '-')) ++_at;
            if (digits() == 0) return false;
            real = true;
        }
        const char* first = _text.data() + start;
        const char* last = _text.data() + _at;
        if (!real) {
            out.kind = Value::Integer;
            return std::from_chars(first, last, out.integer).ec == std::errc();
        }
        out.kind = Value::Real;
        return std::from_chars(first, last, out.real).ec == std::errc() && std::isfinite(out.real);
    }

    std::string_view _text;
    std::size_t _at = 0;
};

// The object's values by key (the last of a repeated key, as the JSON
// reader keeps it); false for any other text.
bool scan(std::string_view text, Values& values) {
    Scanner in(text);
    if (!in.take('{')) return false;
    if (!in.take('}')) {
        do {
            std::string_view name;
            if (!in.take('"') || !in.key(name) || !in.take(':')) return false;
            const auto known = std::find(kKeyNames.begin(), kKeyNames.end(), name);
            if (known == kKeyNames.end() || !in.value(values[std::size_t(known - kKeyNames.begin())])) return false;
        } while (in.take(','));
        if (!in.take('}')) return false;
    }
    return in.atEnd();
}

// readOptInt; false for a real, which it refuses.
bool optInt(const Value& v, std::optional<qint64>& out) {
    if (v.kind == Value::Real) return false;
    out = v.kind == Value::Integer ? std::optional<qint64>(v.integer) : std::nullopt;
    return true;
}

// parseAsInt of a present key; false for a real, which it reads otherwise.
bool asInt(const Value& v, qint64& out) {
    if (v.kind == Value::Real) return false;
    out = v.kind == Value::Integer ? v.integer : 0;
    return true;
}

// BillExtra::fromJson on the values.
std::optional<BillExtra> toExtra(const Values& v) {
    BillExtra e;
    if (!optInt(v[kBaoxiaoed], e.baoxiaoed) || !optInt(v[kBaoxiaotime], e.baoxiaotime)) return std::nullopt;
    e.baoxiaov = v[kBaoxiaov].isNumber() ? v[kBaoxiaov].number() : -1.0;
    e.transfee = v[kTransfee].isNumber() ? v[kTransfee].number() : 0.0;
    e.refundid = -1;
    e.refundv = 0.0;
    e.flag = 0;
    if (v[kRefundid].kind != Value::Missing) {
        if (!asInt(v[kRefundid], e.refundid)) return std::nullopt;
        e.refundv = v[kRefundv].isNumber() ? std::optional<double>(v[kRefundv].number()) : std::nullopt;
    }
    if (v[kRefundsid].kind != Value::Missing) {
        qint64 source = 0;
        if (!asInt(v[kRefundsid], source)) return std::nullopt;
        e.refundsid = source;
    }
    if (v[kFlag].kind != Value::Missing && !asInt(v[kFlag], e.flag)) return std::nullopt;
    return e;
}

}  // namespace

std::optional<BillExtra> read(std::string_view text) {
    Values values{};
    if (!scan(text, values)) return std::nullopt;
    return toExtra(values);
}

}  // namespace flat_extra

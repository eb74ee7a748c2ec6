#include "core/json_parse.h"

namespace {

// nlohmann's own tree builder, with a count of open objects and arrays that
// stops the parse at the first level too many. One pass, so answers of the
// usual shape cost what a plain parse costs.
class DepthBoundedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DepthBoundedBuilder(Json& root, bool allowExceptions) : _builder(root, allowExceptions) {}

    bool tooDeep() const { return _tooDeep; }

    bool null() { return _builder.null(); }
    bool boolean(bool value) { return _builder.boolean(value); }
    bool number_integer(number_integer_t value) { return _builder.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return _builder.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) { return _builder.number_float(value, text); }
    bool string(string_t& value) { return _builder.string(value); }
    bool binary(binary_t& value) { return _builder.binary(value); }
    bool key(string_t& value) { return _builder.key(value); }
    bool start_object(std::size_t elements) { return _open() && _builder.start_object(elements); }
    bool end_object() {
        --_depth;
        return _builder.end_object();
    }
    bool start_array(std::size_t elements) { return _open() && _builder.start_array(elements); }
    bool end_array() {
        --_depth;
        return _builder.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return _builder.parse_error(position, token, error);
    }

private:
    bool _open() {
        if (++_depth <= jsonutil::kMaxJsonDepth) return true;
        _tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _builder;
    std::size_t _depth = 0;
    bool _tooDeep = false;
};

// Parses into result; false (result discarded) for text that is not JSON
// when allowExceptions is false, and for text nested too deeply.
bool parseBoundedInto(std::string_view text, Json& result, bool allowExceptions, bool& tooDeep) {
    DepthBoundedBuilder builder(result, allowExceptions);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    tooDeep = builder.tooDeep();
    if (!ok) result = Json(Json::value_t::discarded);
    return ok;
}

}  // namespace

namespace jsonutil {

Json parseGuarded(std::string_view text) {
    Json result;
    bool tooDeep = false;
    if (!parseBoundedInto(text, result, true, tooDeep) && tooDeep) throw JsonDepthError();
    return result;
}

Json parseGuardedOrDiscard(std::string_view text) {
    Json result;
    bool tooDeep = false;
    parseBoundedInto(text, result, false, tooDeep);
    return result;
}

}  // namespace jsonutil

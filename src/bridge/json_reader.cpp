#include "bridge/json_reader.hpp"

#include <optional>

// Debian ships simdjson as a library for the build machine only; a cross build for another
// system reads with nlohmann's reader alone, which is slower on large saves but the same.
#ifdef QUILLION_HAVE_SIMDJSON
#include <simdjson.h>

#include <cstdint>
#include <string>

#include "core/system/text_buffer.hpp"
#endif

namespace quillion::bridge {
namespace {

using Json = nlohmann::json;

#ifdef QUILLION_HAVE_SIMDJSON
namespace dom = simdjson::dom;

// The value as nlohmann's reader builds it: a number without a sign is unsigned.
Json toJson(dom::element element) {
    switch (element.type()) {
        case dom::element_type::ARRAY: {
            Json array = Json::array();
            for (dom::element item : dom::array(element)) array.push_back(toJson(item));
            return array;
        }
        case dom::element_type::OBJECT: {
            Json object = Json::object();
            // A repeated key keeps its last value, as in nlohmann's reader.
            for (dom::key_value_pair member : dom::object(element)) {
                object[std::string(member.key)] = toJson(member.value);
            }
            return object;
        }
        case dom::element_type::STRING: {
            const std::string_view view(element);
            std::string text;
            reserveText(text, view.size());
            text.append(view);
            return Json(std::move(text));
        }
        case dom::element_type::INT64: {
            const std::int64_t number(element);
            if (number >= 0) return Json(static_cast<std::uint64_t>(number));
            return Json(number);
        }
        case dom::element_type::UINT64: return Json(std::uint64_t(element));
        case dom::element_type::DOUBLE: return Json(double(element));
        case dom::element_type::BOOL: return Json(bool(element));
        case dom::element_type::NULL_VALUE: break;
    }
    return Json(nullptr);
}

std::optional<Json> readQuickly(std::string_view text) {
    // simdjson reads a little past the end of its input: a copy with room for that.
    std::string padded;
    reserveText(padded, text.size() + simdjson::SIMDJSON_PADDING);
    padded.append(text);
    dom::parser parser;
    dom::element root;
    if (parser.parse(padded.data(), text.size(), false).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return toJson(root);
}
#else
std::optional<Json> readQuickly(std::string_view) { return std::nullopt; }
#endif

}  // namespace

Json readJson(std::string_view text) {
    if (auto value = readQuickly(text)) return std::move(*value);
    // What simdjson refuses nlohmann may still take (numbers beyond 64 bits, nesting past
    // simdjson's depth limit); its verdict is the one that counts.
    return Json::parse(text, nullptr, false);
}

}  // namespace quillion::bridge

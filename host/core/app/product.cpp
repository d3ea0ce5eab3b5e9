/*
 * Turns the product settings JSON into a Product. parseProduct requires a top-level object and
 * copies each known text field through textField, reading the nested fields only when an ai object
 * is present. Any parse or type error becomes a failed Result, with the library's bracketed id
 * stripped by decoderMessage. builtInProduct runs parseProduct once on the embedded document and
 * keeps that result, failure included, for the rest of the run.
 */
#include "host/core/app/product.hpp"

#include <nlohmann/json.hpp>

#include "host/core/app/product_json.hpp"

namespace uk {

namespace {

// Reads a text field; a missing field or null stays empty, as the page treats them.
std::string textField(const nlohmann::json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    // The where prefix names the nesting in the message: "ai." followed by "server" reads as
    // ai.server; top-level fields pass an empty prefix.
    if (!it->is_string()) throw std::invalid_argument("поле " + where + key + " должно быть текстом");
    return it->get<std::string>();
}

// nlohmann prefixes its messages with an internal id ("[json.exception.parse_error.101] ").
std::string decoderMessage(const std::exception& e) {
    std::string text = e.what();
    if (text.rfind("[json.exception.", 0) == 0) {
        if (const auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}

}  // namespace

Result<Product> parseProduct(std::string_view text) {
    try {
        const auto doc = nlohmann::json::parse(text);
        if (!doc.is_object()) throw std::invalid_argument("ожидался объект JSON");
        Product product;
        product.name = textField(doc, "name", "");
        product.version = textField(doc, "version", "");
        product.updateUrl = textField(doc, "updateUrl", "");
        product.updateKey = textField(doc, "updateKey", "");
        product.server = textField(doc, "server", "");
        product.site = textField(doc, "site", "");
        product.supportEmail = textField(doc, "supportEmail", "");
        product.supportTelegram = textField(doc, "supportTelegram", "");
        product.whatsNew = textField(doc, "whatsNew", "");
        if (const auto ai = doc.find("ai"); ai != doc.end() && !ai->is_null()) {
            if (!ai->is_object()) throw std::invalid_argument("поле ai должно быть объектом");
            product.ai.server = textField(*ai, "server", "ai.");
            product.ai.note = textField(*ai, "note", "ai.");
        }
        return product;
    } catch (const std::exception& e) {
        return fail("product.json повреждён: " + decoderMessage(e));
    }
}

const Result<Product>& builtInProduct() {
    // Initialised on the first call only; a damaged document stays a failed Result, and every
    // caller gets a reference to the same object.
    static const Result<Product> product = parseProduct(kProductJson);
    return product;
}

}  // namespace uk

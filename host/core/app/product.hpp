#pragma once
// The product settings built into the program (host/product.json).
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk {

struct Product {
    std::string name;
    std::string version;
    std::string updateUrl;  // empty: no update checks
    std::string updateKey;  // the release key that signs updates, URL-safe Base64 of 32 bytes
    std::string server;     // journal server address; empty: none
    std::string site;             // the product's web site; empty: not shown
    std::string supportEmail;     // empty: no "Отправить письмом"
    std::string supportTelegram;  // a user name; empty: no "Написать в Telegram"
    std::string whatsNew;         // what this version brings, told once after an update; empty: nothing
    struct Ai {
        std::string server;  // older place of the journal server address
        std::string note;    // a line about the AI service for the page
    } ai;
};

// Decodes a settings document; a damaged one gives "product.json повреждён: " + the cause.
// Fields other than the ones above are ignored, missing ones stay empty.
Result<Product> parseProduct(std::string_view text);

// The built-in settings, decoded on first use and kept for the whole run.
const Result<Product>& builtInProduct();

}  // namespace uk

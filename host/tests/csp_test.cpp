/*
 * Tests contentSecurityPolicy, which builds a fixed policy and adds wss sources to connect-src
 * only for the https hosts of the product's server and AI server, and tests the Product settings
 * parser. head and tail are the fixed parts on either side of that insertion point, so each case
 * compares head plus the expected sockets plus tail. The Product tests cover the built-in
 * settings, ignored unknown fields, missing or null fields left empty, and the error text for
 * wrong types and bad JSON.
 */
#include "host/core/bridge/csp.hpp"

#include <gtest/gtest.h>

#include "host/core/app/product.hpp"

namespace uk {
namespace {

// head ends with connect-src's last source, so any added wss sources fall inside that directive.
const std::string head =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self'; connect-src 'self' data:";
const std::string tail = "; object-src 'none'; frame-src 'none'; media-src blob:; base-uri 'none'; form-action 'none'";

// Only the two server addresses are set; every other field keeps its default.
Product withServers(std::string server, std::string aiServer) {
    Product product;
    product.server = std::move(server);
    product.ai.server = std::move(aiServer);
    return product;
}

TEST(ContentSecurityPolicy, WithoutAServerAllowsNothingFromElsewhere) {
    EXPECT_EQ(contentSecurityPolicy(Product{}),
              "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: blob:; font-src 'self'; connect-src 'self' data:; object-src 'none'; "
              "frame-src 'none'; media-src blob:; base-uri 'none'; form-action 'none'");
}

// Only the host and any port are kept, the path and trailing slash dropped; the journal server
// comes first, an AI host equal to it is not repeated, and http, an upper-case scheme, wss, no
// scheme or an empty host add nothing.
TEST(ContentSecurityPolicy, AddsSecureSocketsOnlyToTheJournalServersHttpsHost) {
    struct Case {
        std::string server, aiServer, sockets;
    };
    const Case cases[] = {
        {"https://sync.example.ru", "", " wss://sync.example.ru"},
        {"https://sync.example.ru/api/v1", "", " wss://sync.example.ru"},
        {"https://sync.example.ru:8443/", "", " wss://sync.example.ru:8443"},
        {"", "https://ai.example.ru/", " wss://ai.example.ru"},
        {"https://sync.example.ru/", "https://sync.example.ru/ai", " wss://sync.example.ru"},
        {"https://sync.example.ru/", "https://ai.example.ru", " wss://sync.example.ru wss://ai.example.ru"},
        {"https://b.example.ru", "https://a.example.ru", " wss://b.example.ru wss://a.example.ru"},
        {"http://sync.example.ru", "", ""},
        {"http://sync.example.ru", "https://ai.example.ru", " wss://ai.example.ru"},
        {"HTTPS://sync.example.ru", "", ""},
        {"wss://sync.example.ru", "", ""},
        {"sync.example.ru", "", ""},
        {"https://", "", ""},
        {"https:///path", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(contentSecurityPolicy(withServers(c.server, c.aiServer)), head + c.sockets + tail)
            << c.server << " | " << c.aiServer;
    }
}

// A semicolon, space, quote, CR/LF or tab in the host could end the directive or start a header,
// so such a host is dropped whole rather than trimmed.
TEST(ContentSecurityPolicy, RefusesHostsThatWouldBreakOutOfThePolicy) {
    const std::string bad[] = {
        "https://sync.example.ru;script-src *",
        "https://sync.example.ru 'unsafe-eval'",
        "https://sync'.example.ru",
        "https://sync\".example.ru",
        "https://sync.example.ru\r\nSet-Cookie: a=b",
        "https://sync.example.ru\tx",
    };
    for (const auto& server : bad) {
        EXPECT_EQ(contentSecurityPolicy(withServers(server, "")), head + tail) << server;
        // A refused first address does not stop the second one.
        EXPECT_EQ(contentSecurityPolicy(withServers(server, "https://ai.example.ru")),
                  head + " wss://ai.example.ru" + tail)
            << server;
    }
}

// The built-in settings name no servers, so their policy is the fixed head and tail alone.
TEST(Product, BuiltInSettingsDecode) {
    const auto& product = builtInProduct();
    ASSERT_TRUE(product.ok()) << product.error().text;
    EXPECT_EQ(product.value().name, "Урокодел");
    EXPECT_EQ(product.value().version, "1.60");
    EXPECT_EQ(product.value().updateUrl, "");
    EXPECT_EQ(product.value().server, "");
    EXPECT_EQ(product.value().ai.server, "");
    EXPECT_FALSE(product.value().ai.note.empty());
    EXPECT_EQ(contentSecurityPolicy(product.value()), head + tail);
}

// Unknown fields are ignored both at the top level and inside ai.
TEST(Product, ReadsItsFieldsAndIgnoresOthers) {
    const auto product = parseProduct(R"({
        "name": "Урокодел", "version": "1.61", "updateUrl": "https://upd.example.ru/manifest.json",
        "updateKey": "S2V5IG9mIHRoZSByZWxlYXNlcyBvZiAzMiBieXRlcyE", "server": "https://sync.example.ru", "ai": {"server": "https://ai.example.ru", "note": "заметка", "x": 1},
        "homepage": "https://example.ru", "features": [1, 2]})");
    ASSERT_TRUE(product.ok()) << product.error().text;
    EXPECT_EQ(product.value().name, "Урокодел");
    EXPECT_EQ(product.value().version, "1.61");
    EXPECT_EQ(product.value().updateUrl, "https://upd.example.ru/manifest.json");
    EXPECT_EQ(product.value().updateKey, "S2V5IG9mIHRoZSByZWxlYXNlcyBvZiAzMiBieXRlcyE");
    EXPECT_EQ(product.value().server, "https://sync.example.ru");
    EXPECT_EQ(product.value().ai.server, "https://ai.example.ru");
    EXPECT_EQ(product.value().ai.note, "заметка");
}

// null counts as missing, for a text field and for the ai object alike.
TEST(Product, MissingAndNullFieldsStayEmpty) {
    for (const char* text : {"{}", R"({"name": null, "ai": null})", R"({"ai": {}})"}) {
        const auto product = parseProduct(text);
        ASSERT_TRUE(product.ok()) << text << ": " << product.error().text;
        EXPECT_EQ(product.value().version, "") << text;
        EXPECT_EQ(product.value().ai.note, "") << text;
    }
}

// Each type error names the field by its path, such as ai.note, and a document that is not an
// object gets its own message.
TEST(Product, ADamagedDocumentNamesTheCause) {
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {R"({"version": 1.6})", "product.json повреждён: поле version должно быть текстом"},
        {R"({"server": ["https://a"]})", "product.json повреждён: поле server должно быть текстом"},
        {R"({"ai": {"note": 5}})", "product.json повреждён: поле ai.note должно быть текстом"},
        {R"({"ai": "https://a"})", "product.json повреждён: поле ai должно быть объектом"},
        {R"(["name"])", "product.json повреждён: ожидался объект JSON"},
    };
    for (const auto& c : cases) {
        const auto product = parseProduct(c.text);
        ASSERT_FALSE(product.ok()) << c.text;
        EXPECT_EQ(product.error().text, c.error) << c.text;
    }
}

// Each input fails on the first line; the decoder's description is kept but its own exception tag
// is dropped behind the product.json prefix.
TEST(Product, ASyntaxErrorCarriesTheDecodersMessage) {
    for (const char* text : {"", R"({"name": "Урокодел")", R"({"name": "Урокодел",})", "{\"name\": \"a\"} x"}) {
        const auto product = parseProduct(text);
        ASSERT_FALSE(product.ok()) << text;
        const std::string prefix = "product.json повреждён: ";
        ASSERT_EQ(product.error().text.substr(0, prefix.size()), prefix);
        const std::string cause = product.error().text.substr(prefix.size());
        EXPECT_NE(cause.find("parse error at line 1"), std::string::npos) << cause;
        EXPECT_EQ(cause.find("[json.exception"), std::string::npos) << cause;
    }
}

}  // namespace
}  // namespace uk

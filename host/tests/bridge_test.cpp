#include "host/core/bridge/bridge.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

using nlohmann::json;
using test::TempFolder;

struct DispatcherTest : ::testing::Test {
    TempFolder tmp;
    Logger log{tmp / "logs"};
    Dispatcher bridge{&log};
    std::vector<Args> calls;

    Handler record(Result<json> answer = json(nullptr)) {
        return [this, answer](const Args& args) {
            calls.push_back(args);
            return answer;
        };
    }
    std::optional<Reply> send(const json& message) { return bridge.dispatch(message.dump()); }
    std::optional<Reply> call(const std::string& name, const json& params, std::int64_t id = 7) {
        return send({{"id", id}, {"method", name}, {"params", params}});
    }
    std::string journal() const { return test::get(tmp / "logs" / "журнал.log"); }
};

TEST_F(DispatcherTest, ArgumentCountMustMatch) {
    ASSERT_FALSE(bridge.bind("nativeSave", {ParamType::Text}, record()));
    for (const json& params : {json::array(), json::array({"{}", "{}"})}) {
        const auto reply = call("nativeSave", params);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->value, "function arguments mismatch") << params;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(DispatcherTest, EachArgumentIsCheckedAgainstItsType) {
    struct Case {
        ParamType type;
        json arg;
        json passed;          // what the function gets; null: refused
        const char* message;  // part of the refusal
    } cases[] = {
        {ParamType::Text, "текст", "текст", nullptr},
        {ParamType::Text, 42, nullptr, "аргумент 1 должен быть текстом (получено: число)"},
        {ParamType::Text, true, nullptr, "должен быть текстом (получено: логическое значение)"},
        {ParamType::Text, json::object(), nullptr, "должен быть текстом (получено: объект)"},
        {ParamType::Text, json::array(), nullptr, "должен быть текстом (получено: список)"},
        {ParamType::Boolean, true, true, nullptr},
        {ParamType::Boolean, "true", nullptr, "должен быть логическим значением (получено: текст)"},
        {ParamType::Boolean, 1, nullptr, "должен быть логическим значением (получено: число)"},
        {ParamType::Number, 3, 3, nullptr},
        {ParamType::Number, 2.5, 2.5, nullptr},
        {ParamType::Number, "3", nullptr, "должен быть числом (получено: текст)"},
        {ParamType::Record, {{"a", 1}}, {{"a", 1}}, nullptr},
        {ParamType::Record, json::array({1}), nullptr, "должен быть объектом (получено: список)"},
        // The page's undefined arrives as null and means the type's empty value.
        {ParamType::Text, nullptr, "", nullptr},
        {ParamType::Boolean, nullptr, false, nullptr},
        {ParamType::Number, nullptr, 0, nullptr},
        {ParamType::Record, nullptr, json::object(), nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "f" + std::to_string(n++);
        ASSERT_FALSE(bridge.bind(name, {c.type}, record()));
        calls.clear();
        const auto reply = call(name, json::array({c.arg}));
        ASSERT_TRUE(reply);
        if (c.message) {
            EXPECT_FALSE(reply->ok) << c.arg;
            EXPECT_NE(reply->value.get<std::string>().find(c.message), std::string::npos) << reply->value;
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_TRUE(reply->ok) << c.arg << " " << reply->value;
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].at(0), c.passed);
        }
    }
}

TEST_F(DispatcherTest, TheFailingArgumentIsNamedByItsPosition) {
    ASSERT_FALSE(bridge.bind("nativeExport", {ParamType::Text, ParamType::Text}, record()));
    const auto reply = call("nativeExport", {"a.txt", 5});
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->value, "аргумент 2 должен быть текстом (получено: число)");
}

TEST_F(DispatcherTest, OutcomeFollowsTheFunctionsResult) {
    struct Case {
        Result<json> answer;
        bool ok;
        json value;
    } cases[] = {
        {json(nullptr), true, nullptr},
        {json("путь"), true, "путь"},
        {json{{"docs", "/d"}, {"version", "1.60"}}, true, {{"docs", "/d"}, {"version", "1.60"}}},
        {json::array({1, 2}), true, {1, 2}},
        {json(true), true, true},
        {fail("не удалось сохранить: диск полон"), false, "не удалось сохранить: диск полон"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "g" + std::to_string(n++);
        ASSERT_FALSE(bridge.bind(name, {}, record(c.answer)));
        const auto reply = call(name, json::array(), 1000 + n);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->id, 1000 + n);
        EXPECT_EQ(reply->ok, c.ok);
        EXPECT_EQ(reply->value, c.value);
    }
}

TEST_F(DispatcherTest, AnEscapingFailureIsLoggedWithItsStackAndRejected) {
    ASSERT_FALSE(bridge.bind("nativeBoom", {}, [](const Args&) -> Result<json> {
        throw std::runtime_error("индекс вне границ");
    }));
    ASSERT_FALSE(bridge.bind("nativeOdd", {}, [](const Args&) -> Result<json> { throw 42; }));
    ASSERT_FALSE(bridge.bind("nativeFine", {}, record(json("ок"))));

    const auto boom = call("nativeBoom", json::array());
    ASSERT_TRUE(boom);
    EXPECT_FALSE(boom->ok);
    EXPECT_EQ(boom->value, "внутренняя ошибка в nativeBoom");
    const auto odd = call("nativeOdd", json::array());
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->value, "внутренняя ошибка в nativeOdd");

    const std::string text = journal();
    const auto first = text.find("ERROR Сбой в функции nativeBoom: индекс вне границ\n");
    ASSERT_NE(first, std::string::npos) << text;
    // A stack follows: more lines before the next entry.
    const auto next = text.find("ERROR Сбой в функции nativeOdd: неизвестный сбой\n");
    ASSERT_NE(next, std::string::npos) << text;
    const std::string stack = text.substr(first, next - first);
    EXPECT_GE(std::count(stack.begin(), stack.end(), '\n'), 3) << stack;

    // The program goes on.
    const auto fine = call("nativeFine", json::array());
    ASSERT_TRUE(fine);
    EXPECT_TRUE(fine->ok);
}

TEST_F(DispatcherTest, AnUnknownNameResolvesWithNull) {
    const auto reply = call("nativeNotThere", json::array({1, 2}), 3);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, 3);
    EXPECT_TRUE(reply->ok);
    EXPECT_TRUE(reply->value.is_null());
}

TEST_F(DispatcherTest, AMessageThatIsNotABoundCallIsIgnored) {
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, record()));
    const std::string messages[] = {
        "",
        "not json",
        "{\"id\":1,\"method\":\"nativeLoad\",\"params\":[]",
        "[1,\"nativeLoad\",[]]",
        "\"nativeLoad\"",
        R"({"method":"nativeLoad","params":[]})",
        R"({"id":"1","method":"nativeLoad","params":[]})",
        R"({"id":1.5,"method":"nativeLoad","params":[]})",
        R"({"id":1,"params":[]})",
        R"({"id":1,"method":7,"params":[]})",
        R"({"id":1,"method":"nativeLoad","params":{}})",
        R"({"id":1,"method":"nativeLoad","params":"x"})",
    };
    for (const auto& m : messages) EXPECT_FALSE(bridge.dispatch(m).has_value()) << m;
    EXPECT_TRUE(calls.empty());
}

// A tree that deep would overflow the stack when it is copied or printed: it is never built.
TEST_F(DispatcherTest, DeeplyNestedArgumentsAreRefusedBeforeAnythingIsBuilt) {
    ASSERT_FALSE(bridge.bind("nativeAISave", {ParamType::Record, ParamType::Text}, record()));
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    const auto message = [&](std::size_t depth) {
        return R"({"id":4,"method":"nativeAISave","params":[{"a":)" + nested(depth) + R"(},"ключ"]})";
    };
    EXPECT_FALSE(bridge.dispatch(message(100000)).has_value());
    EXPECT_FALSE(bridge.dispatch(message(maxCallDepth - 2)).has_value());  // params, record, then the lists
    EXPECT_TRUE(calls.empty());

    const auto deepest = bridge.dispatch(message(maxCallDepth - 3));
    ASSERT_TRUE(deepest);
    EXPECT_TRUE(deepest->ok) << deepest->value;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0]["a"].dump(), nested(maxCallDepth - 3));
}

TEST_F(DispatcherTest, MissingParamsMeanNoArguments) {
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, record(json("{}"))));
    const auto reply = bridge.dispatch(R"({"id":2,"method":"nativeLoad"})");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->ok);
    EXPECT_EQ(reply->value, "{}");
}

TEST_F(DispatcherTest, NamesKeepBindingOrderAndEachNameIsBoundOnce) {
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, record()));
    ASSERT_FALSE(bridge.bind("nativeSave", {ParamType::Text}, record()));
    ASSERT_FALSE(bridge.bind("nativeInfo", {}, record()));
    const auto again = bridge.bind("nativeSave", {}, record());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, "функция nativeSave уже подключена");
    EXPECT_EQ(bridge.names(), (std::vector<std::string>{"nativeLoad", "nativeSave", "nativeInfo"}));
}

TEST(RejectedCall, NamesTheSource) {
    EXPECT_EQ(rejectedCallMessage("https://evil.example/"),
              "Отклонён вызов функций программы со страницы https://evil.example/");
}

}  // namespace
}  // namespace uk

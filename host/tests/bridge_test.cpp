/*
 * Exercises the dispatcher that turns a page's call into a bound function's result. decodeCall
 * reads the head and the argument text, start checks the name and each argument against the
 * declared types, and the function's result or failure becomes a Reply addressed to the calling
 * document and id. Calls go through test::callNow and sendNow, which run any handed-back work on
 * this thread. The fixture binds handlers that record their arguments in calls and return a chosen
 * answer, and logs to a temporary folder whose journal the failure tests read. The tests also
 * cover refusals of malformed heads, oversized or deeply nested arguments, unknown names and
 * duplicate bindings.
 */
#include "host/core/bridge/bridge.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "common/testing/temp_folder.hpp"
#include "host/tests/bridge_calls.hpp"

namespace uk {
namespace {

using nlohmann::json;
using test::TempFolder;

struct DispatcherTest : ::testing::Test {
    TempFolder tmp;
    Logger log{tmp / "logs"};
    Dispatcher bridge{&log};
    std::vector<Args> calls;

    // Builds a handler that appends each argument list it gets to calls and returns answer, null
    // by default; it captures this, so it must not outlive the fixture.
    Handler record(Result<json> answer = json(nullptr)) {
        return [this, answer](const Args& args) {
            calls.push_back(args);
            return answer;
        };
    }
    // The default id is 7; replies carry back whatever id was sent.
    std::optional<Reply> call(const std::string& name, const json& params, std::int64_t id = 7) {
        return test::callNow(bridge, name, params, id);
    }
    // Reads the file the Logger writes under logs, where the failure tests look for their entries.
    std::string journal() const { return test::get(tmp / "logs" / "журнал.log"); }
};

TEST_F(DispatcherTest, ArgumentCountMustMatch) {
    const ParamType t = ParamType::Text;
    struct Case {
        std::vector<ParamType> declared;
        json params;
        const char* refusal;
    } cases[] = {
        {{t}, json::array(), "функция ожидает 1 аргумент, получено 0"},
        {{t}, {"{}", "{}"}, "функция ожидает 1 аргумент, получено 2"},
        {{t, t}, {"a"}, "функция ожидает 2 аргумента, получено 1"},
        {{}, {"a"}, "функция ожидает 0 аргументов, получено 1"},
        {{t, t, t, t, t}, json::array(), "функция ожидает 5 аргументов, получено 0"},
    };
    // Each case binds a fresh name, since a name can be bound only once.
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "f" + std::to_string(n++);
        // bind returns an empty status on success.
        ASSERT_FALSE(bridge.bind(name, c.declared, record()));
        const auto reply = call(name, c.params);
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ok);
        // The refusal states the declared and the given counts, the noun changing its form with
        // the number as the cases show.
        EXPECT_EQ(reply->value, c.refusal) << c.params;
    }
    // A wrong count is refused before any handler runs.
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
        // Cleared for each case, so calls holds only this case's arguments.
        calls.clear();
        const auto reply = call(name, json::array({c.arg}));
        ASSERT_TRUE(reply);
        if (c.message) {
            EXPECT_FALSE(reply->ok) << c.arg;
            // Only a part is matched, since the full refusal also names the position.
            EXPECT_NE(reply->value.get<std::string>().find(c.message), std::string::npos) << reply->value;
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_TRUE(reply->ok) << c.arg << " " << reply->value;
            ASSERT_EQ(calls.size(), 1u);
            // The handler gets the checked argument, with null replaced by the type's empty value.
            EXPECT_EQ(calls[0].at(0), c.passed);
        }
    }
}

TEST_F(DispatcherTest, TheFailingArgumentIsNamedByItsPosition) {
    ASSERT_FALSE(bridge.bind("nativeExport", {ParamType::Text, ParamType::Text}, record()));
    const auto reply = call("nativeExport", {"a.txt", 5});
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->ok);
    // Positions count from 1; the first argument passes, so the refusal names the second.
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
        // n was already incremented for the name, so the ids run 1001, 1002 and so on, showing
        // each reply keeps the id it was sent with.
        const auto reply = call(name, json::array(), 1000 + n);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->id, 1000 + n);
        // A failure result becomes ok false with its text as the value; any other value becomes ok
        // true, unchanged.
        EXPECT_EQ(reply->ok, c.ok);
        EXPECT_EQ(reply->value, c.value);
    }
}

TEST_F(DispatcherTest, AnEscapingFailureIsLoggedWithItsStackAndRejected) {
    ASSERT_FALSE(bridge.bind("nativeBoom", {}, [](const Args&) -> Result<json> {
        throw std::runtime_error("индекс вне границ");
    }));
    // A thrown value that is not an exception is logged as an unknown failure.
    ASSERT_FALSE(bridge.bind("nativeOdd", {}, [](const Args&) -> Result<json> { throw 42; }));
    ASSERT_FALSE(bridge.bind("nativeFine", {}, record(json("ок"))));

    const auto boom = call("nativeBoom", json::array());
    ASSERT_TRUE(boom);
    EXPECT_FALSE(boom->ok);
    // The page sees only a generic message naming the function, not the exception's text.
    EXPECT_EQ(boom->value, "внутренняя ошибка в nativeBoom");
    const auto odd = call("nativeOdd", json::array());
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->value, "внутренняя ошибка в nativeOdd");

    const std::string text = journal();
    // The journal keeps the exception's text.
    const auto first = text.find("ERROR Сбой в функции nativeBoom: индекс вне границ\n");
    ASSERT_NE(first, std::string::npos) << text;
    // A stack follows: more lines before the next entry.
    const auto next = text.find("ERROR Сбой в функции nativeOdd: неизвестный сбой\n");
    ASSERT_NE(next, std::string::npos) << text;
    // Everything between the two entries is the first entry and its stack.
    const std::string stack = text.substr(first, next - first);
    // At least three line feeds: the entry line and two or more stack lines.
    EXPECT_GE(std::count(stack.begin(), stack.end(), '\n'), 3) << stack;

    // The program goes on.
    const auto fine = call("nativeFine", json::array());
    ASSERT_TRUE(fine);
    EXPECT_TRUE(fine->ok);
}

// What is not bound does not exist: the caller learns so instead of a null that looks like success.
TEST_F(DispatcherTest, AnUnknownNameIsRefused) {
    const auto reply = call("nativeNotThere", json::array({1, 2}), 3);
    ASSERT_TRUE(reply);
    // The reply still carries the id, so the caller's waiting call settles with a refusal.
    EXPECT_EQ(reply->id, 3);
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->value, "неизвестная функция nativeNotThere");
}

// Without a document and an id there is nowhere to send an answer.
TEST_F(DispatcherTest, AMessageWithoutAPlaceForTheAnswerIsIgnored) {
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, record()));
    // Heads that are empty, not JSON, cut off, not an object, without doc or id, with a doc that
    // is not text or an id that is not an integer, and a valid head padded with spaces past
    // maxHeadChars; none gets any reply.
    const std::pair<std::string, std::string> messages[] = {
        {"", "[]"},
        {"not json", "[]"},
        {R"({"doc":"d","id":1,"method":"nativeLoad")", "[]"},
        {R"([1,"nativeLoad"])", "[]"},
        {R"("nativeLoad")", "[]"},
        {R"({"doc":"d","method":"nativeLoad"})", "[]"},
        {R"({"id":1,"method":"nativeLoad"})", "[]"},
        {R"({"doc":7,"id":1,"method":"nativeLoad"})", "[]"},
        {R"({"doc":"d","id":"1","method":"nativeLoad"})", "[]"},
        {R"({"doc":"d","id":1.5,"method":"nativeLoad"})", "[]"},
        {R"({"doc":"d","id":1,"method":"nativeLoad"})" + std::string(maxHeadChars, ' '), "[]"},
    };
    for (const auto& [head, params] : messages)
        EXPECT_FALSE(test::sendNow(bridge, head, params).has_value()) << head << " " << params;
    EXPECT_TRUE(calls.empty());
}

// A promise must never be left pending when the message says where its answer goes.
TEST_F(DispatcherTest, AMalformedCallWithAReadableIdIsRefused) {
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, record()));
    // Each head has a usable doc and id but no method given as text.
    const std::pair<std::string, std::string> messages[] = {
        {R"({"doc":"d","id":5})", "[]"},
        {R"({"doc":"d","id":5,"method":7})", "[]"},
        {R"({"doc":"d","id":5,"method":null})", "[]"},
        {R"({"doc":"d","id":5,"method":["nativeLoad"]})", "[]"},
    };
    for (const auto& [head, params] : messages) {
        const auto reply = test::sendNow(bridge, head, params);
        ASSERT_TRUE(reply) << head;
        EXPECT_EQ(reply->doc, "d");
        EXPECT_EQ(reply->id, 5);
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->value, "неверный вызов: не названа функция") << head;
    }
    // Anything else in a head is no business of the bridge.
    const auto extra = test::sendNow(bridge, R"({"doc":"d","id":6,"method":"nativeLoad","x":{"y":[1]}})", "[]");
    ASSERT_TRUE(extra);
    EXPECT_TRUE(extra->ok) << extra->value;
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DispatcherTest, ArgumentsThatDoNotReadAsAListAreRefused) {
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, record()));
    // An object, a string, an unfinished list and a list with extra text after it all get the same
    // refusal.
    for (const char* params : {"{}", R"("x")", "[1,", "[1]]"}) {
        const auto reply = test::sendNow(bridge, R"({"doc":"d","id":1,"method":"nativeLoad"})", params);
        ASSERT_TRUE(reply) << params;
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->value, "неверный вызов: аргументы не читаются") << params;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(DispatcherTest, TheAnswerGoesToTheCallingDocument) {
    ASSERT_FALSE(bridge.bind("nativeInfo", {}, record(json("ок"))));
    const auto reply = test::sendNow(bridge, R"({"doc":"a1b2","id":9,"method":"nativeInfo"})", "[]");
    ASSERT_TRUE(reply);
    // doc is copied into the reply, so the answer reaches the document that asked.
    EXPECT_EQ(reply->doc, "a1b2");
    EXPECT_EQ(reply->id, 9);
    EXPECT_EQ(reply->value, "ок");
}

// Converting or reading a message of hundreds of megabytes holds the window for many seconds.
TEST_F(DispatcherTest, ArgumentsOverTheLimitAreRefusedByTheirSizeAlone) {
    ASSERT_FALSE(bridge.bind("nativeSave", {ParamType::Text}, record()));
    const std::string head = R"({"doc":"d","id":3,"method":"nativeSave")";
    // Both cases measure 200 MiB and one character, 209715201, shown as about 201 MB, so the size
    // in the message is rounded up.
    const std::string refusal = "слишком много данных для одного вызова: около 201 МБ (можно не больше 100 МБ)";
    struct Case {
        std::string head;
        std::size_t chars;  // as the transport measured the arguments
    } cases[] = {
        {head + "}", 200 * 1024 * 1024 + 1},
        {head + R"(,"size":209715201})", 0},  // the bridge script sends only the size
    };
    for (const auto& c : cases) {
        // The text is never looked at: here it is not even JSON.
        const Decoded decoded = decodeCall(c.head, "не читается", c.chars);
        ASSERT_FALSE(decoded.call) << c.head;
        ASSERT_TRUE(decoded.refusal) << c.head;
        EXPECT_EQ(decoded.refusal->doc, "d");
        EXPECT_EQ(decoded.refusal->id, 3);
        EXPECT_FALSE(decoded.refusal->ok);
        EXPECT_EQ(decoded.refusal->value, refusal);
    }
    // At the limit the arguments go on to be read.
    Decoded largest = decodeCall(head + "}", R"(["x"])", maxCallChars);
    ASSERT_TRUE(largest.call);
    EXPECT_EQ(largest.call->params, R"(["x"])");
}

// A function that only works on files hands its work back to run elsewhere, the reading of its
// arguments included; nothing of it runs before.
TEST_F(DispatcherTest, AFunctionThatMayRunAnywhereGivesItsWork) {
    // Runs::OnAnyThread makes start return a Job instead of a Reply.
    ASSERT_FALSE(bridge.bind("nativeSave", {ParamType::Text}, record(json("сохранено")), Runs::OnAnyThread));
    ASSERT_FALSE(bridge.bind(
        "nativeBoom", {}, [](const Args&) -> Result<json> { throw std::runtime_error("диск исчез"); },
        Runs::OnAnyThread));

    auto save = bridge.start(Call{"d", 1, "nativeSave", R"(["{}"])"});
    ASSERT_TRUE(std::holds_alternative<Job>(save));
    // Nothing has run yet, not even the argument check.
    EXPECT_TRUE(calls.empty());
    const Reply saved = std::get<Job>(save)();
    EXPECT_EQ(saved.id, 1);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.value, "сохранено");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], "{}");

    // The type check runs inside the job too, so a wrong argument still comes back as a job.
    auto wrong = bridge.start(Call{"d", 2, "nativeSave", "[5]"});
    ASSERT_TRUE(std::holds_alternative<Job>(wrong));
    const Reply refused = std::get<Job>(wrong)();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.value, "аргумент 1 должен быть текстом (получено: число)");

    auto boom = bridge.start(Call{"d", 3, "nativeBoom", "[]"});
    ASSERT_TRUE(std::holds_alternative<Job>(boom));
    const Reply failed = std::get<Job>(boom)();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.value, "внутренняя ошибка в nativeBoom");
    // A failure inside the job is logged just like one on the calling thread.
    EXPECT_NE(journal().find("ERROR Сбой в функции nativeBoom: диск исчез\n"), std::string::npos) << journal();
}

// A tree that deep would overflow the stack when it is copied or printed: it is never built.
TEST_F(DispatcherTest, DeeplyNestedArgumentsAreRefusedBeforeAnythingIsBuilt) {
    ASSERT_FALSE(bridge.bind("nativeAISave", {ParamType::Record, ParamType::Text}, record()));
    // depth opening brackets followed by as many closing ones: an empty list nested depth levels.
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto send = [&](std::size_t depth) {
        return test::sendNow(bridge, R"({"doc":"d","id":4,"method":"nativeAISave"})",
                             R"([{"a":)" + nested(depth) + R"(},"ключ"])");
    };
    // Counting the outer list and the record, maxCallDepth - 1 is one level too deep and
    // maxCallDepth - 2 the deepest allowed; 100000 levels checks that the refusal comes before any
    // tree that could exhaust the stack.
    for (const std::size_t depth : {std::size_t(100000), maxCallDepth - 1}) {  // the list and the record come first
        const auto refused = send(depth);
        ASSERT_TRUE(refused);
        EXPECT_FALSE(refused->ok);
        EXPECT_EQ(refused->value, "неверный вызов: данные вложены глубже 64 уровней");
    }
    EXPECT_TRUE(calls.empty());

    const auto deepest = send(maxCallDepth - 2);
    ASSERT_TRUE(deepest);
    EXPECT_TRUE(deepest->ok) << deepest->value;
    ASSERT_EQ(calls.size(), 1u);
    // The deepest allowed nesting reaches the handler intact.
    EXPECT_EQ(calls[0][0]["a"].dump(), nested(maxCallDepth - 2));
}

TEST_F(DispatcherTest, MissingParamsMeanNoArguments) {
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, record(json("{}"))));
    // Empty text and a JSON null both mean no arguments, which a function taking none accepts.
    for (const char* params : {"", "null"}) {
        const auto reply = test::sendNow(bridge, R"({"doc":"d","id":2,"method":"nativeLoad"})", params);
        ASSERT_TRUE(reply) << params;
        EXPECT_TRUE(reply->ok);
        EXPECT_EQ(reply->value, "{}");
    }
}

TEST_F(DispatcherTest, NamesKeepBindingOrderAndEachNameIsBoundOnce) {
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, record()));
    ASSERT_FALSE(bridge.bind("nativeSave", {ParamType::Text}, record()));
    ASSERT_FALSE(bridge.bind("nativeInfo", {}, record()));
    // Binding a name a second time fails with a status that names it.
    const auto again = bridge.bind("nativeSave", {}, record());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, "функция nativeSave уже подключена");
    // names lists the bound names in binding order, each once.
    EXPECT_EQ(bridge.names(), (std::vector<std::string>{"nativeLoad", "nativeSave", "nativeInfo"}));
}

TEST(RejectedCall, NamesTheSource) {
    // The message names the address of the page the call came from.
    EXPECT_EQ(rejectedCallMessage("https://evil.example/"),
              "Отклонён вызов функций программы со страницы https://evil.example/");
}

}  // namespace
}  // namespace uk

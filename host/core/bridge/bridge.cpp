#include "host/core/bridge/bridge.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "common/json_check.hpp"
#include "host/core/app/call_stack.hpp"

namespace uk {

using nlohmann::json;

namespace {

// "должен быть …"
const char* typeName(ParamType type) {
    switch (type) {
        case ParamType::Text: return "текстом";
        case ParamType::Boolean: return "логическим значением";
        case ParamType::Number: return "числом";
        case ParamType::Record: return "объектом";
    }
    return "?";
}

const char* jsonName(const json& v) {
    if (v.is_string()) return "текст";
    if (v.is_boolean()) return "логическое значение";
    if (v.is_number()) return "число";
    if (v.is_object()) return "объект";
    if (v.is_array()) return "список";
    return "null";
}

bool fits(ParamType type, const json& v) {
    switch (type) {
        case ParamType::Text: return v.is_string();
        case ParamType::Boolean: return v.is_boolean();
        case ParamType::Number: return v.is_number();
        case ParamType::Record: return v.is_object();
    }
    return false;
}

json emptyValue(ParamType type) {
    switch (type) {
        case ParamType::Text: return "";
        case ParamType::Boolean: return false;
        case ParamType::Number: return 0;
        case ParamType::Record: return json::object();
    }
    return nullptr;
}

// The page's JSON.stringify sends an undefined argument as null; like a missing field it
// stands for the type's empty value rather than failing the call.
Result<json> decodeArg(std::size_t index, ParamType type, json&& v) {
    if (v.is_null()) return emptyValue(type);
    if (!fits(type, v))
        return fail("аргумент " + std::to_string(index + 1) + " должен быть " + typeName(type) + " (получено: " +
                    jsonName(v) + ")");
    return std::move(v);
}

// "1 аргумент", "2 аргумента", "5 аргументов".
std::string countOf(std::size_t n, const char* one, const char* few, const char* many) {
    const std::size_t tens = n % 100, units = n % 10;
    const char* word = tens >= 11 && tens <= 14 ? many : units == 1 ? one : units >= 2 && units <= 4 ? few : many;
    return std::to_string(n) + " " + word;
}

Reply reject(const Call& call, std::string text) { return Reply{call.doc, call.id, false, json(std::move(text))}; }

std::string megabytes(std::size_t chars) {
    return std::to_string((chars + (1u << 20) - 1) >> 20) + " МБ";
}

// The arguments' text read into values of the declared types: the nesting counted before any
// tree is built, the text parsed once, each value moved, never copied (a journal is one of them).
Result<Args> readArgs(const std::vector<ParamType>& types, std::string_view text) {
    if (!nestsAtMost(text, maxCallDepth))
        return fail("неверный вызов: данные вложены глубже " + std::to_string(maxCallDepth) + " уровней");
    json list = text.empty() ? json::array() : json::parse(text, nullptr, false);
    if (list.is_null()) list = json::array();
    if (!list.is_array()) return fail("неверный вызов: аргументы не читаются");
    auto& params = list.get_ref<json::array_t&>();
    if (params.size() != types.size())
        return fail("функция ожидает " + countOf(types.size(), "аргумент", "аргумента", "аргументов") +
                    ", получено " + std::to_string(params.size()));
    for (std::size_t i = 0; i < params.size(); ++i) {
        auto arg = decodeArg(i, types[i], std::move(params[i]));
        if (!arg) return arg.error();
        params[i] = std::move(arg).value();
    }
    return Args(std::move(params));
}

// Reads the arguments and runs the function; an escaping failure is logged with its stack and
// becomes "внутренняя ошибка в " + name. Safe on any thread.
Reply answer(Logger* log, const std::string& name, const std::vector<ParamType>& types, const Handler& handler,
             const Call& call) {
    const auto args = readArgs(types, call.params);
    if (!args) return reject(call, args.error().text);
    std::string failure;
    try {
        auto result = handler(args.value());
        if (!result) return reject(call, result.error().text);
        return Reply{call.doc, call.id, true, std::move(result).value()};
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "неизвестный сбой";
    }
    if (log) log->write(Level::Error, "Сбой в функции " + name + ": " + failure + "\n" + thrownStack());
    return reject(call, "внутренняя ошибка в " + name);
}

}  // namespace

// A head is small enough to be read whatever it holds: the parser keeps its own stack, and a tree
// of a thousand characters is neither copied nor printed here.
Decoded decodeCall(std::string_view headText, std::string params, std::size_t paramsChars) {
    if (headText.size() > maxHeadChars) return {};
    const json head = json::parse(headText, nullptr, false);
    if (!head.is_object()) return {};
    const auto doc = head.find("doc");
    const auto id = head.find("id");
    if (doc == head.end() || !doc->is_string() || id == head.end() || !id->is_number_integer()) return {};
    Call call{doc->get<std::string>(), id->get<std::int64_t>(), {}, {}};
    const auto method = head.find("method");
    if (method == head.end() || !method->is_string())
        return {std::nullopt, reject(call, "неверный вызов: не названа функция")};
    call.method = method->get<std::string>();

    // The bridge script sends only the size of arguments too large to send.
    if (const auto size = head.find("size"); size != head.end() && size->is_number_unsigned())
        paramsChars = std::max(paramsChars, size->get<std::size_t>());
    if (paramsChars > maxCallChars)
        return {std::nullopt, reject(call, "слишком много данных для одного вызова: около " + megabytes(paramsChars) +
                                               " (можно не больше " + megabytes(maxCallChars) + ")")};
    call.params = std::move(params);
    return {std::move(call), std::nullopt};
}

Status Dispatcher::bind(std::string name, std::vector<ParamType> params, Handler handler, Runs runs) {
    if (std::any_of(table_.begin(), table_.end(), [&](const Function& f) { return f.name == name; }))
        return fail("функция " + name + " уже подключена");
    table_.push_back(Function{std::move(name), std::move(params), std::move(handler), runs});
    return ok();
}

// A function that may run anywhere reads its arguments there too: a journal is parsed off the
// window's thread as well.
Outcome Dispatcher::start(Call call) {
    const auto f = std::find_if(table_.begin(), table_.end(), [&](const Function& g) { return g.name == call.method; });
    if (f == table_.end()) return reject(call, "неизвестная функция " + call.method);
    if (f->runs == Runs::OnWindowThread) return answer(log_, f->name, f->params, f->handler, call);
    return Job([log = log_, name = f->name, types = f->params, handler = f->handler, call = std::move(call)] {
        return answer(log, name, types, handler, call);
    });
}

std::vector<std::string> Dispatcher::names() const {
    std::vector<std::string> out;
    out.reserve(table_.size());
    for (const auto& f : table_) out.push_back(f.name);
    return out;
}

std::string rejectedCallMessage(std::string_view source) {
    return "Отклонён вызов функций программы со страницы " + std::string(source);
}

}  // namespace uk

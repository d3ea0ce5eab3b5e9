#include "host/core/bridge/bridge.hpp"

#include <algorithm>
#include <exception>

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

Reply reject(std::int64_t id, std::string text) { return Reply{id, false, json(std::move(text))}; }

}  // namespace

Status Dispatcher::bind(std::string name, std::vector<ParamType> params, Handler handler) {
    if (std::any_of(table_.begin(), table_.end(), [&](const Function& f) { return f.name == name; }))
        return fail("функция " + name + " уже подключена");
    table_.push_back(Function{std::move(name), std::move(params), std::move(handler)});
    return ok();
}

std::optional<Reply> Dispatcher::dispatch(std::string_view messageJson) {
    if (!nestsAtMost(messageJson, maxCallDepth)) return std::nullopt;
    json msg = json::parse(messageJson, nullptr, false);
    if (msg.is_discarded() || !msg.is_object()) return std::nullopt;
    const auto id = msg.find("id");
    const auto method = msg.find("method");
    const auto params = msg.find("params");
    if (id == msg.end() || !id->is_number_integer()) return std::nullopt;
    if (method == msg.end() || !method->is_string()) return std::nullopt;
    if (params != msg.end() && !params->is_null() && !params->is_array()) return std::nullopt;

    const auto callId = id->get<std::int64_t>();
    const auto& name = method->get_ref<const std::string&>();
    const auto f = std::find_if(table_.begin(), table_.end(), [&](const Function& g) { return g.name == name; });
    if (f == table_.end()) return Reply{callId, true, nullptr};
    json list = params == msg.end() || params->is_null() ? json::array() : std::move(*params);
    return call(*f, callId, std::move(list.get_ref<json::array_t&>()));
}

// The arguments are moved out of the message, never copied: a journal is one of them.
Reply Dispatcher::call(const Function& f, std::int64_t id, json::array_t&& params) {
    if (params.size() != f.params.size()) return reject(id, "function arguments mismatch");
    for (std::size_t i = 0; i < params.size(); ++i) {
        auto arg = decodeArg(i, f.params[i], std::move(params[i]));
        if (!arg) return reject(id, arg.error().text);
        params[i] = std::move(arg).value();
    }
    const Args args = std::move(params);

    std::string failure;
    try {
        auto result = f.handler(args);
        if (!result) return reject(id, result.error().text);
        return Reply{id, true, std::move(result).value()};
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "неизвестный сбой";
    }
    if (log_) log_->write(Level::Error, "Сбой в функции " + f.name + ": " + failure + "\n" + thrownStack());
    return reject(id, "внутренняя ошибка в " + f.name);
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

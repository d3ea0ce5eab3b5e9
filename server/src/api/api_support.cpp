/*
 * Builds the error answers that calls throw as ApiFailure, turns failed storage calls into 503
 * answers through need, and reads typed fields of a request's JSON body. Call parses the body
 * once, on the first field read, and keeps it, so text, integer and flag share one parse and each
 * answers 400 bad_field for a wrong field.
 */
#include "server/src/api/api_support.hpp"

namespace uk::server {

namespace fails {

ApiFailure noCredential() {
    return {401, "no_credential", "нет ключа доступа к облаку журнала — подключите облако заново", ""};
}
ApiFailure badCredential() {
    return {401, "bad_credential", "ключ доступа к облаку журнала не подходит — подключите облако заново", ""};
}
ApiFailure cloudOff() {
    return {401, "cloud_off",
            "облако отключено на другом устройстве: журнал удалён с сервера, а здесь он сохранён. Отключите облако "
            "на этом устройстве или включите его заново",
            ""};
}
ApiFailure badJson() { return {400, "bad_json", "запрос не разобран: ожидался объект JSON", ""}; }
ApiFailure badField(std::string_view name) {
    return {400, "bad_field", "неверное поле «" + std::string(name) + "» в запросе", ""};
}
ApiFailure notFound() { return {404, "not_found", "нет такого адреса на сервере журнала", ""}; }
ApiFailure badMethod() { return {405, "bad_method", "этот метод здесь не поддерживается", ""}; }
ApiFailure tooMany() { return {429, "too_many", "слишком много попыток — подождите несколько минут", ""}; }
ApiFailure tooManyThisHour() {
    return {429, "too_many", "слишком много запросов с этого адреса — повторите через час", ""};
}
ApiFailure unavailable(std::string cause) {
    return {503, "unavailable", "сервер журнала временно недоступен — повторите позже", std::move(cause)};
}
ApiFailure internal(std::string cause) {
    return {500, "internal", "внутренняя ошибка сервера журнала", std::move(cause)};
}

}  // namespace fails

ApiResponse answer(const nlohmann::json& body, int status) { return ApiResponse{status, body.dump(), ""}; }

// Only message and code reach the client; the failure's cause goes to ApiResponse.cause for the
// log.
nlohmann::json errorBody(const ApiFailure& failure) {
    return {{"error", {{"message", failure.message}, {"code", failure.code}}}};
}

ApiResponse errorAnswer(const ApiFailure& failure) {
    return ApiResponse{failure.status, errorBody(failure).dump(), failure.cause};
}

void need(const Status& status) {
    // A Status that tests true holds an error; its text becomes the 503's log cause.
    if (status) throw fails::unavailable(status->text);
}

const nlohmann::json& Api::Call::body() {
    if (!parsed_) {
        // Parsing without exceptions yields a discarded value on bad JSON, which is not an object,
        // so malformed text and a non-object both answer bad_json.
        auto value = nlohmann::json::parse(request.body, nullptr, false);
        if (!value.is_object()) throw fails::badJson();
        parsed_ = std::move(value);
    }
    return *parsed_;
}

std::string Api::Call::text(std::string_view name, std::size_t maxBytes, bool required) {
    const auto& object = body();
    const auto found = object.find(name);
    // A missing field and a JSON null are treated alike: an empty string when optional, 400 when
    // required. The size check counts bytes, not characters.
    if (found == object.end() || found->is_null()) {
        if (required) throw fails::badField(name);
        return {};
    }
    if (!found->is_string()) throw fails::badField(name);
    const auto& value = found->get_ref<const std::string&>();
    if (value.size() > maxBytes) throw fails::badField(name);
    return value;
}

std::int64_t Api::Call::integer(std::string_view name, std::int64_t min, std::int64_t max) {
    const auto& object = body();
    const auto found = object.find(name);
    // There is no optional form: a missing field answers 400. Floating values such as 1.5 fail
    // is_number_integer and are refused too.
    if (found == object.end() || !found->is_number_integer()) throw fails::badField(name);
    // Unsigned first: a number above the signed range must not wrap into it.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        throw fails::badField(name);
    const auto value = found->get<std::int64_t>();
    // Example: with min 0, a value of -5 passes the unsigned check and is refused here.
    if (value < min || value > max) throw fails::badField(name);
    return value;
}

bool Api::Call::flag(std::string_view name) {
    const auto& object = body();
    const auto found = object.find(name);
    // Only a missing field reads as false; null or 1 answer 400, unlike text, which takes null as
    // absent.
    if (found == object.end()) return false;
    if (!found->is_boolean()) throw fails::badField(name);
    return found->get<bool>();
}

}  // namespace uk::server

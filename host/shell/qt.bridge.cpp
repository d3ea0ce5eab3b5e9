#include "host/shell/qt.bridge.hpp"

#include <QFile>
#include <QMetaObject>

#include <nlohmann/json.hpp>

namespace uk {

BridgeTransport::BridgeTransport(QWebEnginePage* page, QString allowedOrigin, Dispatcher& dispatcher, Logger& log,
                                 QObject* parent)
    : QObject(parent),
      page_(page),
      origin_(std::move(allowedOrigin)),
      dispatcher_(dispatcher),
      log_(log),
      calls_(
          [this](Call call) {
              callingDoc_ = QString::fromStdString(call.doc);
              Outcome outcome = dispatcher_.start(std::move(call));
              callingDoc_.clear();
              return outcome;
          },
          [this](std::function<void()> work) { work_.start(std::move(work)); },
          // Posted to this object: dropped with it.
          [this](std::function<void()> task) { QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection); },
          [this](Reply reply) { send(std::move(reply)); }) {
    work_.setMaxThreadCount(1);
}

BridgeTransport::~BridgeTransport() {
    work_.waitForDone();
}

bool BridgeTransport::fromAllowedOrigin() const {
    const QUrl app(origin_), url = page_->url();
    return url.scheme() == app.scheme() && url.host() == app.host() && url.port() == app.port();
}

void BridgeTransport::ready(const QString& doc) {
    if (fromAllowedOrigin()) currentDoc_ = doc;
}

void BridgeTransport::post(const QString& head, const QString& params) {
    if (!fromAllowedOrigin()) {
        log_.write(Level::Warn, rejectedCallMessage(page_->url().toString().toStdString()));
        return;
    }
    if (head.size() > static_cast<qsizetype>(maxHeadChars)) return;
    // Arguments over the limit are refused by their length, before they are converted or read.
    const auto chars = static_cast<std::size_t>(params.size());
    Decoded decoded = decodeCall(head.toStdString(), chars > maxCallChars ? std::string() : params.toStdString(), chars);
    if (decoded.call) calls_.push(std::move(*decoded.call));
    else if (decoded.refusal) calls_.push(std::move(*decoded.refusal));
}

void BridgeTransport::send(Reply reply) {
    nlohmann::json out = nlohmann::json::object();
    out["doc"] = std::move(reply.doc);
    out["id"] = reply.id;
    out["ok"] = reply.ok;
    out["value"] = std::move(reply.value);  // a whole journal, for nativeLoad
    // Through the window's queue: the result reaches the page after the call has returned.
    QMetaObject::invokeMethod(
        this, [this, s = QString::fromStdString(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))] {
            emit deliver(s);
        },
        Qt::QueuedConnection);
}

void BridgeTransport::runCallback(const QString& doc, const std::string& callback, const nlohmann::json& args) {
    // The page's bridge script calls the function by name with the values as they are: outside
    // data never becomes script text.
    const nlohmann::json out = {{"doc", doc.toStdString()}, {"callback", callback}, {"args", args}};
    emit deliver(QString::fromStdString(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
}

void PageCallbacks::attach(BridgeTransport* transport) {
    std::lock_guard lock(shared_->mutex);
    shared_->transport = transport;
}

PageCallback PageCallbacks::callerCallback() {
    std::lock_guard lock(shared_->mutex);
    const QString doc = shared_->transport ? shared_->transport->callingDocument() : QString();
    return [shared = shared_, doc](const std::string& callback, nlohmann::json args) {
        std::lock_guard lock(shared->mutex);
        if (!shared->transport || doc.isEmpty()) return;
        // Posted while the transport surely lives (detach waits for this lock); a transport
        // destroyed later drops the posted call with it.
        QMetaObject::invokeMethod(
            shared->transport,
            [t = shared->transport, doc, callback, args = std::move(args)] { t->runCallback(doc, callback, args); },
            Qt::QueuedConnection);
    };
}

void BridgeTransport::closeReady(const QString& doc) {
    if (fromAllowedOrigin() && doc == currentDoc_) emit closeAcknowledged();
}

QString BridgeTransport::documentScript(const std::vector<std::string>& names) {
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QFile bridge(QStringLiteral(":/shell/bridge.js"));
    channel.open(QIODevice::ReadOnly);
    bridge.open(QIODevice::ReadOnly);
    const std::string args = nlohmann::json(names).dump() + "," + std::to_string(maxCallChars);
    return QString::fromUtf8(channel.readAll()) + QStringLiteral("\n;") + QString::fromUtf8(bridge.readAll()) +
           QStringLiteral("(") + QString::fromStdString(args) + QStringLiteral(");\n");
}

}  // namespace uk

// The only translation unit that includes the HTTP library (heavy templates).
#define _TURN_OFF_PLATFORM_STRING // its U macro clashes with other libraries
#include <cpprest/http_client.h>
#include <cpprest/json.h>
#include <cpprest/uri_builder.h>

#include "cloud/daoBack4App.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <mutex>
#include <type_traits>

#include "cloud/CloudBackendSettings.h"

using web::json::value;
using web::http::http_request;
using web::http::http_response;
using web::http::methods;
using web::http::client::http_client;
using web::http::client::http_client_config;

// The library's texts are UTF-8 byte strings on this platform.
static_assert(std::is_same<utility::string_t, std::string>::value, "toWideString assumes UTF-8 library strings");

namespace {

// A number in a reason as the user's language writes it ("2,7" in German),
// without group separators, as the program's other messages write figures.
QString localNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

std::mutex g_instanceMutex;
daoBack4App *g_instance = nullptr; // never destroyed by static destruction

// Not translated: the same text in every language.
QString errorNotKnown()
{
    return QStringLiteral("Error not known!");
}

std::string libraryText(const QString &text)
{
    return text.toStdString();
}

QString qtText(const value &v)
{
    return QString::fromStdString(v.as_string());
}

// An error reply carries both a numeric "code" and a text "error".
bool isErrorReply(const value &reply)
{
    return reply.has_field(_XPLATSTR("code")) && reply.has_field(_XPLATSTR("error"));
}

void readErrorReply(const value &reply, int &errorCode, QString &message)
{
    if (isErrorReply(reply)) {
        errorCode = reply.at(_XPLATSTR("code")).as_integer();
        message = qtText(reply.at(_XPLATSTR("error")));
    } else {
        message = errorNotKnown();
    }
}

QString textField(const value &reply, const utility::char_t *key)
{
    return reply.has_field(key) ? qtText(reply.at(key)) : QString();
}

CloudUserRecord readUserRecord(const value &reply)
{
    CloudUserRecord record;
    record.objectId = textField(reply, _XPLATSTR("objectId"));
    record.username = textField(reply, _XPLATSTR("username"));
    record.email = textField(reply, _XPLATSTR("email"));
    record.sessionToken = textField(reply, _XPLATSTR("sessionToken"));
    record.firstname = textField(reply, _XPLATSTR("firstname"));
    record.lastname = textField(reply, _XPLATSTR("lastname"));
    record.userTitle = textField(reply, _XPLATSTR("userTitle"));
    record.companyName = textField(reply, _XPLATSTR("companyName"));
    record.address = textField(reply, _XPLATSTR("address"));
    record.postalCode = textField(reply, _XPLATSTR("postalCode"));
    record.country = textField(reply, _XPLATSTR("country"));
    record.city = textField(reply, _XPLATSTR("city"));
    record.vatNumber = textField(reply, _XPLATSTR("vatNumber"));
    if (reply.has_field(_XPLATSTR("subscribedNewsletter")))
        record.subscribedNewsletter = reply.at(_XPLATSTR("subscribedNewsletter")).as_bool();
    return record;
}

// The sizes a module accepts for its canvas (its spin boxes' range).
constexpr float kLargestOutputSize = float(ModelArucoMarkerTemplate::kLargestCanvasSide);
// Marker positions and sides are kept as whole numbers: below this an int holds them.
constexpr float kLargestCoordinate = 1e9f;
// Units of the scale factor, as the scale factor record numbers them.
constexpr int kUnitCount = 5;

float sizeField(const value &object, const utility::char_t *key)
{
    return static_cast<float>(object.at(key).as_double());
}

bool usableSize(float size) { return std::isfinite(size) && size > 0.0f; }

// One element of "results" as a record; throws on a missing key or a value
// of another kind. reason is set (and the record is not used) when a number
// is unusable.
ModelArucoMarkerTemplate readTemplate(const value &item, QString &reason)
{
    const QString objectId = qtText(item.at(_XPLATSTR("objectId")));
    const QString name = qtText(item.at(_XPLATSTR("name")));
    const QString url = qtText(item.at(_XPLATSTR("templateFile")).at(_XPLATSTR("url")));
    const value &board = item.at(_XPLATSTR("templateObject"));
    const value &markers = board.at(_XPLATSTR("aruco-markers"));
    const value &padding = board.at(_XPLATSTR("padding"));
    const value &size = board.at(_XPLATSTR("size"));

    QHash<int, cv::Point_<float>> positions;
    bool positionsUsable = true;
    // Ids the board's dictionary cannot hold, or that two markers share: the
    // board would be fitted to the wrong markers.
    QString badId;
    QString twiceId;
    for (const value &marker : markers.at(_XPLATSTR("aruco-ids")).as_array()) {
        const value &idValue = marker.at(_XPLATSTR("id"));
        const double idNumber = idValue.as_double();
        const web::json::array &numbers = marker.at(_XPLATSTR("positions")).as_array();
        double xy[2] = {0.0, 0.0};
        int count = 0;
        for (const value &number : numbers) {
            const double v = number.as_double();
            if (count < 2)
                xy[count] = v;
            ++count;
        }
        if (!(idNumber >= 0.0 && idNumber < ModelArucoMarkerTemplate::kMarkerIdCount) ||
            std::floor(idNumber) != idNumber) {
            if (badId.isEmpty())
                badId = localNumber(idNumber);
            continue;
        }
        const int id = static_cast<int>(idNumber);
        if (positions.contains(id) && twiceId.isEmpty())
            twiceId = QString::number(id);
        // Cut to whole numbers as stored; only values an int can hold.
        if (count < 2 || !(std::fabs(xy[0]) < kLargestCoordinate) || !(std::fabs(xy[1]) < kLargestCoordinate)) {
            positionsUsable = false;
            continue;
        }
        positions.insert(id, cv::Point_<float>(static_cast<float>(static_cast<int>(xy[0])),
                                               static_cast<float>(static_cast<int>(xy[1]))));
    }
    const float markerSize = sizeField(markers, _XPLATSTR("size-in-px"));
    const float height = sizeField(size, _XPLATSTR("height"));
    const float width = sizeField(size, _XPLATSTR("width"));
    const float horizontal = sizeField(padding, _XPLATSTR("horizontal"));
    const float vertical = sizeField(padding, _XPLATSTR("vertical"));
    // As a number first: read as an int, 4294967297 and 2.7 would pass as
    // units 1 and 2.
    const double unitNumber = board.at(_XPLATSTR("scale-factor-unit")).as_double();
    const bool unitUsable = unitNumber >= 0.0 && unitNumber < kUnitCount && std::floor(unitNumber) == unitNumber;
    const int unit = unitUsable ? static_cast<int>(unitNumber) : 0;
    const double scaleFactor = board.at(_XPLATSTR("scale-factor")).as_double();

    const float boardWidth = width - 2 * horizontal;
    const float boardHeight = height - 2 * vertical;
    float outputWidth = boardWidth;
    float outputHeight = boardHeight;
    if (board.has_field(_XPLATSTR("output-image"))) {
        const value &output = board.at(_XPLATSTR("output-image"));
        if (output.size() > 0) {
            outputWidth = sizeField(output, _XPLATSTR("width"));
            outputHeight = sizeField(output, _XPLATSTR("height"));
        }
    }

    if (!usableSize(markerSize) || !usableSize(boardWidth) || !usableSize(boardHeight) ||
        !(horizontal >= 0.0f) || !(vertical >= 0.0f))
        reason = QCoreApplication::translate("daoBack4App", "its board or marker size is not a positive number");
    else if (!(markerSize < kLargestCoordinate))
        // The side is used in whole pixels, like the positions.
        reason = QCoreApplication::translate("daoBack4App", "its marker size is too large");
    else if (!usableSize(outputWidth) || !usableSize(outputHeight) || outputWidth > kLargestOutputSize ||
             outputHeight > kLargestOutputSize)
        reason = QCoreApplication::translate("daoBack4App", "its output size is not between 1 and %1")
                     .arg(ModelArucoMarkerTemplate::kLargestCanvasSide);
    else if (double(static_cast<int>(markerSize)) *
                 std::min(double(outputWidth) / double(boardWidth), double(outputHeight) / double(boardHeight)) <
             1.0)
        // A board far larger than its output (1e30 px, say) shrinks every
        // marker to nothing: no frame could be fitted to it.
        reason = QCoreApplication::translate("daoBack4App", "its markers would be smaller than a pixel in the output "
                                                            "image");
    else if (!unitUsable)
        reason = QCoreApplication::translate("daoBack4App", "scale factor unit %1 is not a whole number from 0 to %2")
                     .arg(localNumber(unitNumber))
                     .arg(kUnitCount - 1);
    else if (!(std::isfinite(scaleFactor) && scaleFactor > 0.0))
        reason = QCoreApplication::translate("daoBack4App", "its scale factor or unit is not usable");
    else if (!badId.isEmpty())
        reason = QCoreApplication::translate("daoBack4App", "marker id %1 is not a whole number from 0 to %2")
                     .arg(badId)
                     .arg(ModelArucoMarkerTemplate::kMarkerIdCount - 1);
    else if (!twiceId.isEmpty())
        reason = QCoreApplication::translate("daoBack4App", "marker id %1 is given more than once").arg(twiceId);
    else if (!positionsUsable)
        reason = QCoreApplication::translate("daoBack4App", "a marker position is not a pair of numbers");
    else if (positions.isEmpty())
        // Nothing to find in a video: every run would stitch nothing.
        reason = QCoreApplication::translate("daoBack4App", "it holds no marker");
    else
        for (const cv::Point_<float> &p : qAsConst(positions))
            if (p.x < 0.0f || p.y < 0.0f || p.x + markerSize > boardWidth || p.y + markerSize > boardHeight) {
                reason = QCoreApplication::translate("daoBack4App", "a marker lies outside the board");
                break;
            }
    return ModelArucoMarkerTemplate(name, boardWidth, boardHeight, markerSize, positions, url, unit, scaleFactor,
                                    outputWidth, outputHeight, objectId);
}

} // namespace

daoBack4App *daoBack4App::instance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance = new daoBack4App;
    return g_instance;
}

daoBack4App *daoBack4App::instanceIfCreated()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance;
}

void daoBack4App::release()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

daoBack4App::daoBack4App() : QObject(nullptr)
{
    const CloudBackendSettings settings = CloudBackendSettings::load();
    m_applicationId = toWideString(settings.applicationId.toUtf8());
    m_clientKey = toWideString(settings.clientKey.toUtf8());
    const std::string baseUrl = toWideString(settings.url.toUtf8());

    // The address itself is not logged: it may carry user information.
    if (baseUrl.empty()) {
        qInfo("Cloud backend: no address configured; cloud calls will fail.");
        m_backendProblem = tr("No cloud backend is configured.");
        return;
    }
    try {
        const web::uri base(baseUrl);
        const QString scheme = QString::fromStdString(base.scheme());
        const QString host = QString::fromStdString(base.host());
        if (!CloudBackendSettings::isAllowedEndpoint(scheme, host)) {
            qWarning("Cloud backend: the address must use https (http only to this machine); cloud calls will fail.");
            // Scheme and host only: the rest of the address may carry user information.
            m_backendProblem =
                host.isEmpty()
                    ? tr("The configured cloud backend address was refused: it names no server.")
                    : tr("The configured cloud backend address %1 was refused: only https:// addresses are "
                         "allowed (http:// only to this computer), because the password and the session travel "
                         "over it.")
                          .arg(scheme + "://" + host);
            return;
        }
        http_client_config config; // certificate validation stays on, the library's default
        config.set_timeout(std::chrono::seconds(settings.timeoutSeconds));
        m_client = std::make_unique<http_client>(base, config);
    } catch (const std::exception &) {
        qWarning("Cloud backend: the configured address is not a valid URL; cloud calls will fail.");
        m_backendProblem = tr("The configured cloud backend address was refused: it is not a valid web address.");
    }
}

daoBack4App::~daoBack4App() = default;

QString daoBack4App::getSessionToken() const
{
    return m_sessionToken;
}

bool daoBack4App::hasBackend() const
{
    return m_client != nullptr;
}

QString daoBack4App::backendProblem() const
{
    return m_backendProblem;
}

std::string daoBack4App::toWideString(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void daoBack4App::setJsonBody(http_request &request, const value &body)
{
    // Bytes, not a string: a string body is read through a buffer of another
    // character type, a cast the library makes that is undefined behaviour.
    const std::string text = utility::conversions::to_utf8string(body.serialize());
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const size_t length = bytes.size();
    request.set_body(concurrency::streams::bytestream::open_istream(std::move(bytes)), length, "application/json");
}

value daoBack4App::sendRequest(http_client &client, http_request &request, int &statusCode)
{
    value result; // null until a JSON reply was read
    request.headers().add(_XPLATSTR("X-Parse-Application-Id"), m_applicationId);
    request.headers().add(_XPLATSTR("X-Parse-Client-Key"), m_clientKey);
    try {
        // The continuation runs on a library thread; the wait below orders
        // its writes before the caller reads them.
        client.request(request)
            .then([&statusCode, &result](http_response response) {
                statusCode = response.status_code();
                result = response.extract_json().get(); // throws unless declared as JSON
            })
            .wait();
    } catch (...) {
        // transport failure, time-out or a body that is not JSON: result stays as it was
    }
    return result;
}

value daoBack4App::send(http_request &request, int &statusCode, std::chrono::milliseconds limit)
{
    if (!m_client)
        return value();
    ++m_requestCount;
    if (limit.count() <= 0)
        return sendRequest(*m_client, request, statusCode);
    try {
        http_client_config config = m_client->client_config();
        config.set_timeout(limit);
        http_client bounded(m_client->base_uri(), config);
        return sendRequest(bounded, request, statusCode);
    } catch (const std::exception &) {
        return value();
    }
}

void daoBack4App::replaceKeptToken(const QString &passedIn, const QString &replacement)
{
    if (!m_sessionToken.isEmpty() && passedIn == m_sessionToken)
        m_sessionToken = replacement;
}

CloudUserRecord daoBack4App::login(const QString &email, const QString &password, const QString &installationId,
                                   QString &verificationQuestion, int &statusCode, int &errorCode, QString &message)
{
    http_request request(methods::POST);
    request.set_request_uri(_XPLATSTR("/login"));
    request.headers().add(_XPLATSTR("X-Parse-Revocable-Session"), _XPLATSTR("1"));
    request.headers().add(_XPLATSTR("X-Parse-Installation-Id"), libraryText(installationId));
    request.headers().add(_XPLATSTR("Content-Type"), _XPLATSTR("application/json"));
    value body = value::object();
    body[_XPLATSTR("email")] = value::string(libraryText(email.toLower()));
    body[_XPLATSTR("password")] = value::string(libraryText(password));
    setJsonBody(request, body);
    body = value(); // the password stays only in the request body

    const value reply = send(request, statusCode);
    try {
        if (reply.has_field(_XPLATSTR("sessionToken"))) {
            CloudUserRecord record = readUserRecord(reply);
            message = tr("You are successfully logged in!");
            m_sessionToken = record.sessionToken;
            return record;
        }
        if (isErrorReply(reply)) {
            errorCode = reply.at(_XPLATSTR("code")).as_integer();
            if (errorCode == 205) {
                verificationQuestion =
                    tr("User email is not verified!\nWould you like to send the verification link again?");
                message = qtText(reply.at(_XPLATSTR("error")));
            } else if (errorCode == 101) {
                // Wrong password or unknown e-mail: the backend does not say which.
                const bool registered = checkUsername(email, statusCode, errorCode, message);
                message = registered ? tr("Your password is incorrect.")
                                     : tr("User email not registered, please sign up the email before login.");
            } else {
                message = qtText(reply.at(_XPLATSTR("error")));
            }
            return CloudUserRecord();
        }
        message = errorNotKnown();
    } catch (const std::exception &) {
        // a reply of an unexpected shape: the failure result, outputs as they stood
    }
    return CloudUserRecord();
}

bool daoBack4App::checkUsername(const QString &username, int &statusCode, int &errorCode, QString &message)
{
    web::uri_builder uri(_XPLATSTR("/functions/checkUsername"));
    uri.append_query(_XPLATSTR("username"), libraryText(username)); // percent-encoded UTF-8
    http_request request(methods::POST);
    request.set_request_uri(uri.to_uri());
    // The path only: the query holds the user's e-mail address.
    qInfo().noquote() << "uri.to_string() : " + QString::fromStdString(uri.path());

    const value reply = send(request, statusCode);
    try {
        if (isErrorReply(reply)) {
            readErrorReply(reply, errorCode, message);
            return false;
        }
        if (reply.has_field(_XPLATSTR("result")))
            return reply.at(_XPLATSTR("result")).as_bool();
        message = errorNotKnown();
    } catch (const std::exception &) {
    }
    return false;
}

bool daoBack4App::logout(QString &sessionToken, int &statusCode, int &errorCode, QString &message,
                         std::chrono::milliseconds limit)
{
    http_request request(methods::POST);
    request.set_request_uri(_XPLATSTR("/logout"));
    request.headers().add(_XPLATSTR("X-Parse-Session-Token"), libraryText(sessionToken));

    const value reply = send(request, statusCode, limit);
    try {
        bool signedOut = false;
        if (isErrorReply(reply)) {
            readErrorReply(reply, errorCode, message);
        } else if (reply.serialize() == _XPLATSTR("{}")) {
            if (sessionToken.isEmpty()) {
                message = tr("Please login with a user account!");
            } else {
                message = tr("You are successfully logged out!");
                signedOut = true;
            }
        } else {
            message = errorNotKnown();
        }
        // Without a reply the session may still be valid on the backend, so
        // the token is forgotten only when the backend answered.
        if (!reply.is_null()) {
            replaceKeptToken(sessionToken, QString());
            sessionToken.clear();
        }
        return signedOut;
    } catch (const std::exception &) {
    }
    return false;
}

bool daoBack4App::logoutSilently(QString &sessionToken)
{
    if (sessionToken.isEmpty())
        return false;
    int statusCode = 0;
    int errorCode = 0;
    QString message;
    return logout(sessionToken, statusCode, errorCode, message);
}

bool daoBack4App::logoutAtExit(QString &sessionToken, std::chrono::milliseconds limit)
{
    if (sessionToken.isEmpty())
        return false;
    int statusCode = 0;
    int errorCode = 0;
    QString message;
    return logout(sessionToken, statusCode, errorCode, message, limit);
}

bool daoBack4App::checkSessionToken(QString &sessionToken, int &statusCode, int &errorCode, QString &message)
{
    http_request request(methods::GET);
    request.set_request_uri(_XPLATSTR("/sessions/me"));
    request.headers().add(_XPLATSTR("X-Parse-Session-Token"), libraryText(sessionToken));

    const value reply = send(request, statusCode);
    try {
        if (reply.has_field(_XPLATSTR("sessionToken"))) {
            const QString fresh = qtText(reply.at(_XPLATSTR("sessionToken")));
            replaceKeptToken(sessionToken, fresh);
            sessionToken = fresh;
            return true;
        }
        readErrorReply(reply, errorCode, message);
    } catch (const std::exception &) {
    }
    return false;
}

QVector<ModelArucoMarkerTemplate> daoBack4App::getArucoMarkerTemplates(const QString &sessionToken, int &statusCode,
                                                                      int &errorCode, QString &message,
                                                                      QStringList *leftOut)
{
    // Parse returns a class in no fixed order and at most 100 objects unless
    // asked: the module remembers its choice, so the list must be stable.
    web::uri_builder path(_XPLATSTR("/classes/ArucoMarkerTemplate"));
    path.append_query(_XPLATSTR("order"), _XPLATSTR("name"));
    path.append_query(_XPLATSTR("limit"), kTemplateLimit);
    http_request request(methods::GET);
    request.set_request_uri(path.to_uri());
    request.headers().add(_XPLATSTR("X-Parse-Session-Token"), libraryText(sessionToken));

    const value reply = send(request, statusCode);
    QVector<ModelArucoMarkerTemplate> templates;
    const bool any = reply.has_field(_XPLATSTR("results")) && reply.at(_XPLATSTR("results")).is_array() &&
                     reply.at(_XPLATSTR("results")).size() > 0;
    if (!any) {
        try {
            readErrorReply(reply, errorCode, message);
        } catch (const std::exception &) {
            message = errorNotKnown();
        }
        return templates;
    }
    QStringList skipped;
    int position = 0;
    for (const value &item : reply.at(_XPLATSTR("results")).as_array()) {
        ++position;
        // Each record on its own: one of another shape leaves only itself out.
        QString reason;
        QString name;
        try {
            ModelArucoMarkerTemplate record = readTemplate(item, reason);
            name = record.getDisplayName();
            if (reason.isEmpty()) {
                templates.append(record);
                continue;
            }
        } catch (const std::exception &error) {
            qWarning().noquote() << "Template" << position << "not readable:" << error.what();
            reason = QCoreApplication::translate("daoBack4App", "a value is missing or of another kind");
            if (item.is_object() && item.has_string_field(_XPLATSTR("name")))
                name = ModelArucoMarkerTemplate::oneLine(qtText(item.at(_XPLATSTR("name"))));
        }
        qWarning().noquote() << "Template" << position << name << "left out:" << reason;
        skipped << (name.isEmpty() ? tr("Template number %1 was left out: %2").arg(position).arg(reason)
                                   : tr("Template \"%1\" was left out: %2").arg(name, reason));
    }
    if (!skipped.isEmpty())
        message = skipped.join(QLatin1Char('\n'));
    if (leftOut)
        *leftOut = skipped;
    return templates;
}

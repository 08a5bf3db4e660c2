// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkOpener.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrlQuery>

namespace quilmo {

namespace {

std::function<void(const LinkRequest&)>& replacedOpener()
{
    static std::function<void(const LinkRequest&)> opener;
    return opener;
}

// Some mail programs act on more fields than a message's own -- "attach"
// adds a file of the user's to the message -- so a mail link keeps only the
// fields that write the message, in their order, and no fragment.
QUrl withMessageFieldsOnly(QUrl url)
{
    static const QStringList messageFields{"subject", "body", "cc", "bcc"};
    const QUrlQuery query(url);
    QUrlQuery kept;
    for (const auto& [name, value] : query.queryItems(QUrl::FullyEncoded)) {
        if (messageFields.contains(QUrl::fromPercentEncoding(name.toUtf8()), Qt::CaseInsensitive))
            kept.addQueryItem(name, value);
    }
    url.setQuery(kept);
    url.setFragment(QString());
    return url;
}

} // namespace

std::optional<QUrl> linkUrl(const QString& address)
{
    // A scheme is letters, digits, '+', '-' and '.' before a colon; a digit
    // after the colon makes it a host and port ("localhost:8080") instead.
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(?![0-9])"));
    const QRegularExpressionMatch scheme = schemePattern.match(address);
    QString text = address;
    if (!scheme.hasMatch())
        text.prepend(u"http://");
    else if (!QStringList{"http", "https", "mailto"}.contains(scheme.captured(1), Qt::CaseInsensitive))
        return std::nullopt;

    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const bool isMail = url.scheme() == u"mailto";
    if (isMail ? url.path().isEmpty() : url.host().isEmpty())
        return std::nullopt;
    return isMail ? withMessageFieldsOnly(url) : url;
}

void openLink(const QString& address, QWidget* owner, ShowCommand show)
{
    const std::optional<QUrl> url = linkUrl(address);
    if (!url)
        return;
    if (replacedOpener())
        replacedOpener()(LinkRequest{*url, owner, show});
    else
        QDesktopServices::openUrl(*url);
}

void setLinkOpener(std::function<void(const LinkRequest&)> opener)
{
    replacedOpener() = std::move(opener);
}

} // namespace quilmo

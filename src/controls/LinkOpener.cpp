#include "LinkOpener.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace quilmo {

namespace {

std::function<void(const LinkRequest&)>& replacedOpener()
{
    static std::function<void(const LinkRequest&)> opener;
    return opener;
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
    return url;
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

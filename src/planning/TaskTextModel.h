#pragma once

#include <QObject>
#include <QVariantList>

namespace pelmora {

// QML's view of a task text: set `html` (the service's content) and `imageUrl`; read the tokens
// to draw and the diagram address that may be loaded (http(s) only).
class TaskTextModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString html READ html WRITE setHtml NOTIFY htmlChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    Q_PROPERTY(QVariantList tokens READ tokens NOTIFY htmlChanged)
    Q_PROPERTY(QString safeImageUrl READ safeImageUrl NOTIFY imageUrlChanged)
public:
    using QObject::QObject;

    QString html() const { return m_html; }
    void setHtml(const QString &html);
    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &url);
    QVariantList tokens() const { return m_tokens; }
    QString safeImageUrl() const;

signals:
    void htmlChanged();
    void imageUrlChanged();

private:
    QString m_html;
    QString m_imageUrl;
    QVariantList m_tokens;
};

} // namespace pelmora

/*
 * Stores the task's HTML and picture address for QML, parsing the HTML once per change rather than
 * per read, and signals only after the new values are stored.
 */
#include "planning/TaskTextModel.h"

#include "planning/TaskText.h"

namespace pelmora {

void TaskTextModel::setHtml(const QString &html)
{
    if (html == m_html)
        return;
    m_html = html;
    m_tokens = tasktext::toVariant(tasktext::parse(html));
    emit htmlChanged();
}

void TaskTextModel::setImageUrl(const QString &url)
{
    if (url == m_imageUrl)
        return;
    m_imageUrl = url;
    emit imageUrlChanged();
}

QString TaskTextModel::safeImageUrl() const { return tasktext::safeImageUrl(m_imageUrl); }

} // namespace pelmora

#pragma once

#include <QJsonArray>
#include <functional>

namespace pelmora {

// A list the service answers for the signed-in account (fields, questions, students, records):
// replaced whole by an answer, emptied when the account changes, and never refilled by an answer
// to a request made for the previous account. A store takes a ticket when it asks and hands it
// back with the answer.
class AccountList {
public:
    explicit AccountList(std::function<void()> changed) : m_changed(std::move(changed)) {}

    const QJsonArray &records() const { return m_records; }
    // The ticket of a request made now.
    int ticket() const { return m_account; }
    // Takes the records answered to a request of ticket; false (and nothing changes) when the
    // account changed since.
    bool set(int ticket, const QJsonArray &records)
    {
        if (ticket != m_account)
            return false;
        if (records != m_records) {
            m_records = records;
            m_changed();
        }
        return true;
    }
    // The account changed: the list empties and answers still on their way are dropped.
    void forgetAccount()
    {
        ++m_account;
        if (!m_records.isEmpty()) {
            m_records = {};
            m_changed();
        }
    }

private:
    std::function<void()> m_changed;
    QJsonArray m_records;
    int m_account = 0;
};

} // namespace pelmora

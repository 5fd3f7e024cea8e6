/*
 * Looks up the alarm text for a fault word's value in one of two fixed tables, built on the first
 * call. The lookup is by exact value, not bit by bit. VoicePrompter uses the returned text both in
 * its log and as the recording's file name.
 */
#include "voice/AlarmTables.h"

#include <QHash>

namespace pelmora {

QString alarmText(int word, quint32 value)
{
    // Changing a text here also changes the path VoicePrompter::alarm builds: value 2 plays
    // "/audio/error/电池电压低.mp3", so the recording has to be renamed with it.
    static const QHash<quint32, QString> errors1{
        {1, QStringLiteral("地面站失联")},         {2, QStringLiteral("电池电压低")},
        {4, QStringLiteral("电机平衡差")},         {8, QStringLiteral("动力故障")},
        {16, QStringLiteral("飞控温度高")},        {32, QStringLiteral("飞控无INS解算定位")},
        {64, QStringLiteral("超出电子围栏范围")},  {128, QStringLiteral("备用链路失联")},
        {256, QStringLiteral("智能电池bms数据失联")}, {512, QStringLiteral("发动机油量低")},
        {1024, QStringLiteral("发动机数据断开")},  {2048, QStringLiteral("氢气压低")},
    };
    static const QHash<quint32, QString> errors3{
        {1, QStringLiteral("mag1磁干扰")},         {2, QStringLiteral("mag2磁干扰")},
        {4, QStringLiteral("imu1数据异常")},       {8, QStringLiteral("imu2数据异常")},
        {16, QStringLiteral("气压计数据异常")},    {32, QStringLiteral("普通gps1数据异常")},
        {64, QStringLiteral("普通gps2数据异常")},  {128, QStringLiteral("RTK板卡数据异常")},
        {256, QStringLiteral("RTK和磁偏航角差异过大")},
    };
    switch (word) {
    case 1:
        return errors1.value(value);
    case 3:
        return errors3.value(value);
    default:
        return {};
    }
}

} // namespace pelmora

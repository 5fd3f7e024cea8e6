.pragma library
// Derived display values of the dashboard. Telemetry records may be missing or have missing
// members (NaN, undefined or null); every function answers with the stated placeholder then.

// The number v, or NaN when it is missing.
function num(v) {
    if (v === undefined || v === null || v === "")
        return NaN
    var n = Number(v)
    return isFinite(n) ? n : NaN
}

function field(record, name) {
    return record ? record[name] : undefined
}

function orZero(v) {
    var n = num(v)
    return isNaN(n) ? 0 : n
}

function round1(v) {
    return Math.round(orZero(v) * 10) / 10
}

// The shortest decimal form of a number: 12.0 -> "12", 179.96 -> "179.96".
function shortNumber(n) {
    n = orZero(n)
    return String(n === 0 ? 0 : n)
}

// Displayed yaw: one decimal, 0 to 360 (360 added when negative).
function displayedYaw(attitude) {
    var y = round1(field(attitude, "yaw"))
    return y < 0 ? y + 360 : y
}
function displayedPitch(attitude) { return round1(field(attitude, "pitch")) }
function displayedRoll(attitude) { return round1(field(attitude, "roll")) }

// The heading panel's yaw: brought into 0 to 360, no further rounding.
function headingYaw(attitude) {
    var y = orZero(field(attitude, "yaw"))
    return y < 0 ? y + 360 : y
}

function linkStatusText(isConnecting, isConnected) {
    return isConnecting ? "连接中..." : (isConnected ? "已连接" : "未连接")
}

function isSet(v) {
    return !isNaN(num(v))
}

function twoDigits(n) {
    return (n < 10 ? "0" : "") + n
}

// Flight-controller time "mm:ss" from the boot milliseconds, minutes modulo 60; "00:00" until a
// SYSTEM_TIME has arrived.
function bootTime(time) {
    if (!isSet(field(time, "timestamp")))
        return "00:00"
    var seconds = Math.floor(orZero(field(time, "boot")) / 1000)
    return twoDigits(Math.floor(seconds / 60) % 60) + ":" + twoDigits(seconds % 60)
}

function throttleText(extra) {
    var t = num(field(extra, "throttle"))
    return isNaN(t) || t === 0 ? "N/A" : shortNumber(t) + "%"
}

function batteryText(battery) {
    var v = num(field(battery, "voltage"))
    return (isNaN(v) ? "0.0" : shortNumber(v)) + " v"
}

function satelliteText(time, gps) {
    if (!isSet(field(time, "timestamp")))
        return "N/A"
    var label = field(gps, "fixTypeLabel")
    return (label ? label : "N/A") + " / " + orZero(field(gps, "satellite")) + "星"
}

function textOr(v, fallback) {
    return v === undefined || v === null || v === "" ? fallback : String(v)
}

// A value bar's text: one decimal, 0.0 when missing.
function barText(v, unit) {
    return orZero(v).toFixed(1) + unit
}

// The drone selector's options, in list order.
function droneOptions(list, activeSn) {
    var out = []
    if (!list)
        return out
    for (var i = 0; i < list.length; ++i) {
        var d = list[i] || {}
        var sn = textOr(d.sn, "")
        out.push({
            "label": textOr(d.name, "N/A") + "（" + textOr(d.sn, "N/A") + "）",
            "value": d.id,
            "sn": sn,
            "active": sn !== "" && sn === activeSn,
            // Offline drones, and records without a serial to link to, cannot be chosen.
            "disabled": d.isOnline === false || sn === ""
        })
    }
    return out
}

// The empty-list text of the drone selector.
function emptyDronesText(isStudent) {
    return isStudent ? "需要教员登录连接无人机" : "管理员未指派无人机给你"
}

// Refresh throttle: a reload is allowed when none happened within the last 1000 ms.
var REFRESH_MS = 1000
function mayRefresh(lastRefreshMs, nowMs) {
    return lastRefreshMs === null || lastRefreshMs === undefined || nowMs - lastRefreshMs >= REFRESH_MS
}

// The exam observation items by exam stage: [pictogram, statistic name].
var FLANK_ITEMS = {
    "悬停": [["enter-center", "nearCenter"], ["heading", "alignTailAngle"]],
    "自旋": [["rotate360", "rotation"], ["angle-speed", "angleSpeed"], ["offset-h", "hOffset"], ["offset-v", "vOffset"]],
    "8字飞行": [["tangent-angle", "tangentAngle"], ["tangent-speed", "tangentSpeed"], ["offset-h", "hOffset"], ["offset-v", "vOffset"]]
}
function flankItems(stage) {
    return FLANK_ITEMS[stage] || []
}

#pragma once
// What a successful sign-in tells about the user, taken key by key from the
// backend's reply (an absent key leaves its text empty, the flag false).
// A plain value: it holds no password, since a secret handed around in a
// record outlives the one request that needed it.

#include <QString>

struct CloudUserRecord {
    QString objectId;
    QString username;
    QString email;
    QString sessionToken;
    QString firstname;
    QString lastname;
    QString userTitle;
    QString companyName;
    QString address;
    QString postalCode;
    QString country;
    QString city;
    QString vatNumber;
    bool subscribedNewsletter = false;
};

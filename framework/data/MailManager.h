#pragma once
// The player's mails, asked for once per process and marked collected or dropped as the mail
// screen reports.
#include "framework/core/Singleton.h"

#include <map>
#include <string>

inline constexpr int getMailId = 10070;

class Mail {
public:
    int mid = 0;
    std::string title;
    std::string content;
    std::string reward;
    int num = 0;
    std::string edate;
    std::string dline;
    int isReceive = 0;  // 1 once the attachment has been collected
};

class MailManager : public Singleton<MailManager> {
public:
    std::map<int, Mail> dic_mail;
    bool isInit = false;

    void Init();
    void Receive(int i);  // a mail id not in the list is logged and ignored
    void AllReceive();
    void AllDelete();
};

/*
 * Requests the mail list from the lobby and updates the local copy; nothing here reports those
 * changes back to the server.
 */
#include "framework/data/MailManager.h"

#include "framework/data/LobbySend.h"
#include "platform/core/Log.h"

void MailManager::Init() {
    if (isInit) return;
    // Set before sending, so a second call sends nothing.
    isInit = true;
    SendToLobby(getMailId);
}

void MailManager::Receive(int i) {
    auto it = dic_mail.find(i);
    if (it == dic_mail.end()) {
        platform::log("mail not found: " + std::to_string(i));
        return;
    }
    it->second.isReceive = 1;
}

void MailManager::AllReceive() {
    for (auto& [id, mail] : dic_mail) mail.isReceive = 1;
}

void MailManager::AllDelete() {
    std::erase_if(dic_mail, [](const auto& entry) { return entry.second.isReceive == 1; });
}

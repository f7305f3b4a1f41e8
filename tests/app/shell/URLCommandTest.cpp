#include "app/Classes/shell/URLCommand.h"

#include <gtest/gtest.h>

TEST(URLCommandTest, theHostAndPathChooseTheCommandNeverTheQuery) {
    struct Case {
        const char* url;
        URLCommand command;
    };
    const Case cases[] = {
        {"velt://login?code=abc&state=s1", URLCommand::login},
        {"VELT://LOGIN", URLCommand::login},
        {"velt://group_backup_done", URLCommand::groupBackupDone},
        {"velt://projects/A1B2", URLCommand::projects},
        {"velt://time_entry/E-7", URLCommand::timeEntry},
        {"velt://team", URLCommand::team},
        {"velt://grandtotal/offer", URLCommand::grandTotalOffer},
        {"velt://preferences/plugins", URLCommand::preferences},
        {"velt://export/lexoffice?code=x&state=y", URLCommand::pluginAuthorization},
        // A word inside a query, a fragment or a path chooses nothing.
        {"velt://projects?next=login", URLCommand::projects},
        {"velt://team#login", URLCommand::team},
        {"velt://show_timers?login=1", URLCommand::none},
        {"velt://show_timers/team", URLCommand::none},
        {"velt://grandtotal", URLCommand::none},
        {"velt://export/other", URLCommand::none},
        {"velt://", URLCommand::none},
        {"https://login", URLCommand::none},
        {"login", URLCommand::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlCommand(QUrl(QString::fromUtf8(c.url))), c.command) << c.url;
}

/*
 * Drives the report card from opening to result against a local server, and checks the card's
 * texts, the log, the saved file and the request that arrived. The fixture points the static test
 * settings of Log and ReportSender at a temporary folder, a fixed key and a fixed clock, and
 * clears them afterwards. A test sets the endpoint before it sends, then pumps the message queue
 * until isSending() turns false, because the result reaches the card through that queue.
 */
#include "LoopbackServer.h"
#include "MessagePump.h"
#include "StubOpener.h"
#include "engine/Log.h"
#include "look/Theme.h"
#include "services/BuildSettings.h"
#include "services/Report.h"
#include "services/ReportCard.h"
#include "services/ReportSender.h"
#include "services/ServiceThreads.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// 32 lower-case hex digits. The test for bad keys derives its cases from this one by breaking the
// case, the length or the digits.
const juce::String key = "0123456789abcdef0123456789abcdef";
const juce::String path = "/wp-json/quenmarro/v1/plugin-report";

class ReportSending : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::fileForTests = temp.file ("logs/VANTORIK.log");
        ASSERT_TRUE (temp.file ("Desktop").createDirectory().wasOk());
        ReportSender::desktopForTests = temp.file ("Desktop");
        ReportSender::keyForTests = key;
        // With the clock fixed, savedFile() can work out the name of the saved report, which
        // contains the time.
        ReportSender::clockForTests = [] { return stamp; };
        content.setBounds (0, 0, 848, 656);
        // The card is added to the caller's parent, so content is the area it covers. The caller
        // starts visible so that a test can see it being hidden.
        content.addAndMakeVisible (about);
        about.setBounds (100, 100, 300, 200);
    }

    void TearDown() override
    {
        // The order matters: first the workers finish, then the messages they posted are
        // delivered, and only then are the cards closed and the settings cleared. A late result
        // could otherwise be handled with the test settings already gone.
        EXPECT_TRUE (ServiceThreads::waitUntilIdle (25000));
        testing_support::pumpPending();
        Card::closeAll (content);
        Log::fileForTests = juce::File();
        ReportSender::desktopForTests = juce::File();
        ReportSender::keyForTests = {};
        ReportSender::endpointForTests = {};
        ReportSender::clockForTests = nullptr;
    }

    // Opens the card as the plugin would and finds it among content's children by its component
    // ID; null when there is none.
    ReportCard* open (const juce::String& plugin = "VANTORIK")
    {
        Report::open (plugin, "VST3", &about, Theme::light());

        for (auto* child : content.getChildren())
            if (child->getComponentID() == "reportCard")
                return dynamic_cast<ReportCard*> (child);

        return nullptr;
    }

    // Sends what the box holds and waits for the result on the message thread.
    static void sendAndWait (ReportCard& card)
    {
        // A failed ASSERT leaves only this helper, so the calling test goes on after it.
        card.sendNow();
        ASSERT_TRUE (card.isSending());
        ASSERT_TRUE (testing_support::pumpUntil ([&card] { return ! card.isSending(); }, 25000));
    }

    juce::String log() const { return Log::file().loadFileAsString(); }

    juce::File savedFile (const juce::String& plugin = "VANTORIK") const
    {
        // The time is formatted in the local time zone, so the expected name depends on the
        // machine that runs the test.
        return temp.file ("Desktop").getChildFile (plugin + " report " + juce::Time (stamp).formatted ("%Y-%m-%d %H.%M.%S") + ".json");
    }

    static juce::String savedSentence()
    {
        // The leading space joins this sentence to the reason that stands before it on the card.
        return " It was saved as a file: please send it from " + BuildSettings::siteHost() + "/contact.";
    }

    static constexpr juce::int64 stamp = 1772373909000; // 2026-03-01, a fixed moment
    testing_support::TempFolder temp { "send" };
    juce::Component content;
    juce::Component about;
};

TEST_F (ReportSending, OpeningCoversTheContentAndHidesTheCaller)
{
    auto* card = open();
    ASSERT_NE (card, nullptr);
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (card->getBounds(), content.getLocalBounds());
    EXPECT_TRUE (log().contains ("Move: Report a problem opened"));
    EXPECT_EQ (card->sendButtonForTests().getComponentID(), "main");
    EXPECT_EQ (card->sendButtonForTests().getButtonText(), "Send");

    // Without a caller there is no parent to open on, so the count stays at two: the caller from
    // the fixture and the first card.
    Report::open ("VANTORIK", "VST3", nullptr, Theme::light()); // nothing
    EXPECT_EQ (content.getNumChildComponents(), 2);

    // The list is true to the document: the log holds loop and preset names.
    EXPECT_EQ (ReportCard::listLines()[2], "The log: problems, the last things you did, and the names of the loops and presets you used");
    EXPECT_EQ (ReportCard::listLines()[3], "Never sent: your audio or your songs");
    // Nor does it promise what a Linux build never finds.
    for (const auto& line : ReportCard::listLines())
        EXPECT_FALSE (line.containsIgnoreCase ("crash")) << line;
}

TEST_F (ReportSending, RepliesGiveTheirTextsLogLinesAndFiles)
{
    // A report counts as accepted only with status 200 and ok true; the third row has the status
    // but not the ok. An error text in the reply replaces the status in the sentence shown. A null
    // body means that no server runs at all, while an empty one is a reply without a body.
    const struct
    {
        int status;
        const char* body;
        bool accepted;
        juce::String shown;
        juce::String logged;
    } table[] = {
        { 200, "{\"ok\": true, \"id\": \"R-17\"}", true, "Sent. Thank you! Report number R-17.", "Report sent (R-17)" },
        { 200, "{\"ok\": true}", true, "Sent. Thank you!", "Report sent ()" },
        { 200, "{\"ok\": false}", false, "Could not send it (the store answered 200)." + savedSentence(), "Report not sent (status 200), saved as a file" },
        { 400, "{\"ok\": false, \"error\": \"bad request\"}", false, "Could not send it (bad request)." + savedSentence(), "Report not sent (status 400), saved as a file" },
        { 500, "", false, "Could not send it (the store answered 500)." + savedSentence(), "Report not sent (status 500), saved as a file" },
        { 0, nullptr, false, "Could not send it (no connection to the Quenmarro store)." + savedSentence(), "Report not sent (status 0), saved as a file" },
    };

    // The fixed clock gives every row the same file name, so the old file is deleted first. One
    // left by an earlier refused row could hide a save that failed.
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.logged);
        (void) savedFile().deleteFile();
        std::unique_ptr<LoopbackServer> server;

        if (row.body != nullptr)
        {
            server = std::make_unique<LoopbackServer> (std::vector<LoopbackServer::Reply> { { row.status, row.body } }, 1);
            ReportSender::endpointForTests = server->url (path);
        }
        else
        {
            // A refused connection gives no HTTP status, which the card and the log treat as
            // status 0.
            ReportSender::endpointForTests = "http://127.0.0.1:" + juce::String (LoopbackServer::closedPort()) + path;
        }

        auto* card = open();
        ASSERT_NE (card, nullptr);
        // The spaces and the line end are trimmed for sending, which leaves the 16 characters that
        // the log reports. After a failure the box must still hold the text exactly as typed.
        card->message().setText ("  The dice stopped\n");
        sendAndWait (*card);

        EXPECT_EQ (card->statusText(), row.shown);
        // The log grows over all rows, so each row has a text of its own, and the CR LF shows that
        // nothing follows it on the line.
        EXPECT_TRUE (log().contains (row.logged + "\r\n"));
        EXPECT_TRUE (log().contains ("Move: report sent by the user (16 characters)"));
        EXPECT_EQ (card->isSent(), row.accepted);
        EXPECT_EQ (card->sendButtonForTests().getButtonText(), row.accepted ? "Sent" : "Try again");
        EXPECT_EQ (card->sendButtonForTests().isEnabled(), ! row.accepted);
        EXPECT_EQ (card->cancelButtonForTests().getButtonText(), row.accepted ? "Close" : "Cancel");
        EXPECT_EQ (card->message().getText(), row.accepted ? "" : "  The dice stopped\n");
        // The status area adds 44 to the closed height of 318, for success and failure alike.
        EXPECT_EQ (card->panel().getHeight(), 318.0f + 44.0f);

        if (server != nullptr)
        {
            ASSERT_EQ (server->requestCount(), 1);
            const auto request = server->requests()[0];
            EXPECT_EQ (request.method, "POST");
            EXPECT_EQ (request.path, path);
            EXPECT_TRUE (request.headers.contains ("Content-Type: application/json\r\n"));
            EXPECT_TRUE (request.headers.contains ("X-Quenmarro-Key: " + key + "\r\n"));
            EXPECT_EQ (juce::JSON::parse (request.body)["message"].toString(), "The dice stopped");

            if (! row.accepted)
            {
                // The file must hold the very document that was posted, so that sending it by hand
                // gives the store the same report.
                EXPECT_TRUE (savedFile().loadFileAsString() == request.body);
            }
        }

        EXPECT_EQ (savedFile().existsAsFile(), ! row.accepted);
        EXPECT_EQ (card->savedFile(), row.accepted ? juce::String() : savedFile().getFullPathName());

        // The key goes in the header only: never into the log, the file or the card.
        EXPECT_FALSE (log().contains (key));
        EXPECT_FALSE (savedFile().loadFileAsString().contains (key));
        EXPECT_FALSE (card->statusText().contains (key));

        card->cancelButtonForTests().onClick();
        // The same button logs a close after success and a cancel after failure, and this has to
        // be the last line so far.
        EXPECT_TRUE (log().trimEnd().endsWith (row.accepted ? "Move: report card closed" : "Move: report cancelled"));
        // A closed card is deleted through the message queue. Pumping here lets it go before the
        // next row's open() searches by component ID.
        ASSERT_TRUE (ServiceThreads::waitUntilIdle (5000));
        testing_support::pumpPending();
    }
}

TEST_F (ReportSending, RedirectsAreNotFollowed)
{
    // Following the redirect would bring the posted report here and put this reply's number on the
    // card.
    LoopbackServer elsewhere ({ { 200, "{\"ok\": true, \"id\": \"stolen\"}" } }, 1);
    LoopbackServer store ({ { 302, "", "Location: " + elsewhere.url ("/take") + "\r\n" } }, 1);
    ReportSender::endpointForTests = store.url (path);

    auto* card = open();
    ASSERT_NE (card, nullptr);
    sendAndWait (*card);

    EXPECT_EQ (card->statusText(), "Could not send it (the store answered 302)." + savedSentence());
    EXPECT_TRUE (log().contains ("Report not sent (status 302), saved as a file"));
    EXPECT_EQ (store.requestCount(), 1);
    // The pause gives a late connection time to show up. Connections are counted instead of
    // requests, so that even one without a request would fail the test.
    juce::Thread::sleep (100);
    EXPECT_EQ (elsewhere.connectionCount(), 0);
}

TEST_F (ReportSending, EndpointOverrideMustBeLoopback)
{
    ReportSender::endpointForTests = "http://127.0.0.1:1/x";
    EXPECT_EQ (ReportSender::endpoint(), "http://127.0.0.1:1/x");

    // The first address is no loopback at all, the second only begins with the loopback digits,
    // and the third has them as a user name before the real host. Each gives an empty endpoint and
    // does not fall back to the store.
    for (const auto* address : { "http://example.com/x", "http://127.0.0.1.example.com/x", "https://127.0.0.1@example.com/" })
    {
        ReportSender::endpointForTests = address;
        EXPECT_EQ (ReportSender::endpoint(), "");
    }

    ReportSender::endpointForTests = {};
    EXPECT_EQ (ReportSender::endpoint(), "https://" + BuildSettings::storeHost() + path);
}

TEST_F (ReportSending, WithoutAKeyNothingIsSent)
{
    if (BuildSettings::reportKey().isNotEmpty())
        GTEST_SKIP() << "this build has a report key";

    LoopbackServer server ({ { 200, "{\"ok\": true}" } }, 1);
    ReportSender::endpointForTests = server.url (path);

    // In turn: empty, upper case, 33 digits long, and with a g that is no hex digit.
    for (const auto& badKey : { juce::String(), key.toUpperCase(), key + "0", key.replace ("f", "g") })
    {
        ReportSender::keyForTests = badKey;
        auto* card = open();
        ASSERT_NE (card, nullptr);
        sendAndWait (*card);
        EXPECT_EQ (card->statusText(), "Could not send it (this build has no key for the Quenmarro store)." + savedSentence());
        EXPECT_TRUE (savedFile().existsAsFile());
        // The card must be gone before the next key is tried, because open() returns the first
        // child with the card's ID.
        card->close();
        testing_support::pumpPending();
    }

    EXPECT_EQ (server.requestCount(), 0);
}

TEST_F (ReportSending, DoubleSendMakesOneRequest)
{
    // Two requests are allowed although one is expected. With a limit of one the server would end
    // after the first, and a second send would go uncounted.
    LoopbackServer server ({ { 200, "{\"ok\": true, \"id\": 42}" } }, 2);
    ReportSender::endpointForTests = server.url (path);

    auto* card = open();
    ASSERT_NE (card, nullptr);
    // Only white space: it is trimmed to an empty message, logged as 0 characters, and the report
    // is still sent.
    card->message().setText (" \n \r\n ");
    // The second call and the button click come while the first send is running and must do
    // nothing.
    card->sendNow();
    card->sendNow();
    card->sendButtonForTests().onClick();
    ASSERT_TRUE (testing_support::pumpUntil ([card] { return ! card->isSending(); }, 25000));
    card->sendNow(); // sent: nothing more

    ASSERT_TRUE (ServiceThreads::waitUntilIdle (5000));
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_EQ (card->statusText(), "Sent. Thank you! Report number 42.");
    // The first and the last match are at the same place, so the line was logged only once.
    EXPECT_EQ (log().indexOf ("Move: report sent by the user (0 characters)"), log().lastIndexOf ("Move: report sent by the user"));
    EXPECT_EQ (juce::JSON::parse (server.requests()[0].body)["message"].toString(), "");
}

TEST_F (ReportSending, ResultAfterClosingIsStillLogged)
{
    LoopbackServer server ({ { 200, "{\"ok\": true, \"id\": \"R-9\"}" } }, 1);
    ReportSender::endpointForTests = server.url (path);

    // The card is deleted during this test. A SafePointer turns null then, while a plain pointer
    // would dangle.
    juce::Component::SafePointer<ReportCard> card (open());
    ASSERT_NE (card, nullptr);
    card->sendNow();
    card->cancelButtonForTests().onClick(); // Cancel while "Sending..." shows
    // First the card goes, then the worker finishes, and then its result comes through the queue
    // and is logged without a card.
    ASSERT_TRUE (testing_support::pumpUntil ([&card] { return card == nullptr; }));
    ASSERT_TRUE (ServiceThreads::waitUntilIdle (25000));
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return log().contains ("Report sent (R-9)"); }));
    EXPECT_TRUE (log().contains ("Move: report cancelled"));
    EXPECT_FALSE (about.isVisible());
}

TEST_F (ReportSending, FailureThenTryAgainClearsTheLinkUntilTheNewResult)
{
    LoopbackServer server ({ { 500, "" }, { 200, "{\"ok\": true, \"id\": \"R-2\"}" } }, 2);
    ReportSender::endpointForTests = server.url (path);
    auto* card = open ("VANTORIK LITE");
    ASSERT_NE (card, nullptr);
    card->message().setText ("LITE froze");

    sendAndWait (*card);
    EXPECT_EQ (card->savedFile(), savedFile ("VANTORIK LITE").getFullPathName());

    // "Show the file" opens the file's folder.
    {
        StubOpener stub;
        // The link is found by its distance from the panel's corner, 30 from the left and 80 above
        // the bottom, so moving it in the layout means changing these numbers.
        const auto p = card->panel();
        const auto link = juce::Point<float> (p.getX() + 30.0f, p.getBottom() - 80.0f);
        // The event goes straight to mouseUp. The press and the release share one point, with one
        // click and no drag, so it counts as a plain click.
        card->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), link, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         card, card, juce::Time::getCurrentTime(), link, juce::Time::getCurrentTime(), 1, false));
        EXPECT_EQ (stub.calls(), "1\n[" + temp.file ("Desktop").getFullPathName() + "]\n");
        EXPECT_TRUE (ServiceThreads::waitUntilIdle (5000));
    }

    // No message is pumped between this call and the next three checks, so the new result cannot
    // arrive yet and they see the cleared state: no text, no file and the height back from 362 to
    // 318.
    card->sendNow();
    EXPECT_EQ (card->statusText(), "");
    EXPECT_EQ (card->savedFile(), "");
    EXPECT_EQ (card->panel().getHeight(), 318.0f);
    ASSERT_TRUE (testing_support::pumpUntil ([card] { return ! card->isSending(); }, 25000));
    EXPECT_EQ (card->statusText(), "Sent. Thank you! Report number R-2.");
    // The failed send left the text in the box, so the second request carries the same message.
    EXPECT_EQ (juce::JSON::parse (server.requests()[1].body)["message"].toString(), "LITE froze");
    EXPECT_EQ (juce::JSON::parse (server.requests()[1].body)["plugin"].toString(), "VANTORIK LITE");
}

TEST_F (ReportSending, ClicksOnTheCard)
{
    LoopbackServer server ({ { 200, "{\"ok\": true}" } }, 1, 15000, true); // never answers
    ReportSender::endpointForTests = server.url (path);
    juce::Component::SafePointer<ReportCard> card (open());
    ASSERT_NE (card, nullptr);

    const auto click = [&card] (juce::Point<float> at)
    {
        card->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                         card, card, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false));
    };

    // The list switch opens the list: 104 taller, still centred.
    const auto closed = card->panel();
    EXPECT_EQ (closed.getHeight(), 318.0f);
    // The list switch is 230 below the top of the closed panel. These offsets follow the card's
    // layout.
    click ({ closed.getX() + 30.0f, closed.getY() + 230.0f });
    EXPECT_TRUE (card->isExpanded());
    EXPECT_EQ (card->panel().getHeight(), 422.0f);
    // With the centre fixed, the 104 is shared out: the top moves up by 52 and the bottom down by
    // 52.
    EXPECT_EQ (card->panel().getCentreY(), closed.getCentreY());
    // The button stays 50 above the bottom edge, so it moves down with the opened panel.
    EXPECT_EQ (card->sendButtonForTests().getY(), juce::roundToInt (card->panel().getY()) + 422 - 50);

    // Inside the panel nothing; outside while sending nothing; outside otherwise it closes.
    click ({ closed.getX() + 300.0f, closed.getY() + 20.0f });
    EXPECT_TRUE (card->isVisible());
    card->sendNow();
    click ({ 5.0f, 5.0f });
    EXPECT_TRUE (card->isVisible());
    EXPECT_TRUE (ServiceThreads::stopAll (ServiceThreads::stopWaitMs)); // the stop ends the wait: no connection
    // The stopped send still reports through the queue, so isSending() stays true until this pump
    // delivers the result.
    ASSERT_TRUE (testing_support::pumpUntil ([&card] { return ! card->isSending(); }));
    EXPECT_EQ (card->statusText(), "Could not send it (no connection to the Quenmarro store)." + savedSentence());
    // The same click that was ignored during the send now closes the card, and the pump lets its
    // deletion happen.
    click ({ 5.0f, 5.0f });
    ASSERT_TRUE (testing_support::pumpUntil ([&card] { return card == nullptr; }));
}
} // namespace

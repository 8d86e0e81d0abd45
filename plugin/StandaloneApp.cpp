// The Standalone application: JUCE's own window and audio set-up, plus the
// song transport a host would give (see StandaloneTransport). Compiled into
// the Standalone targets only; the plug-ins never see it.
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "processor/StandaloneTransport.h"

#include <csignal>

namespace
{
// Moves the transport on by each audio callback. It is added to the device
// after JUCE's own player, so it runs after the processor's block; it adds
// silence to the output.
class TransportClock final : public juce::AudioIODeviceCallback
{
public:
    explicit TransportClock (StandaloneTransport& t) : transport (t) {}

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int outputCount,
                                           int samples, const juce::AudioIODeviceCallbackContext&) override
    {
        for (int ch = 0; ch < outputCount; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::clear (outputs[ch], samples);
        transport.advance (samples, rate.load());
    }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override { rate = device->getCurrentSampleRate(); }
    void audioDeviceStopped() override {}

private:
    StandaloneTransport& transport;
    std::atomic<double> rate { 48000.0 };
};

// JUCE's Standalone window with the transport in its title bar: a play and
// stop button next to Options, and tempo, time signature and "back to the
// start" in the Options menu.
class TransportWindow final : public juce::StandaloneFilterWindow
{
public:
    TransportWindow (const juce::String& title, juce::PropertySet* settings)
        : juce::StandaloneFilterWindow (title,
                                        juce::LookAndFeel::getDefaultLookAndFeel().findColour (
                                            juce::ResizableWindow::backgroundColourId),
                                        settings, false)
    {
        Component::addAndMakeVisible (playButton);
        playButton.onClick = [this] {
            transport.setPlaying (! transport.isPlaying());
            showTransport();
        };
        restoreTransport();
        showTransport();
        attachTransport();
        getDeviceManager().addAudioCallback (&clock);
        resized();
    }

    ~TransportWindow() override
    {
        getDeviceManager().removeAudioCallback (&clock);
        detachTransport();
        saveTransport();
    }

    void resized() override
    {
        juce::StandaloneFilterWindow::resized();
        playButton.setBounds (74, 6, 84, getTitleBarHeight() - 8);
    }

private:
    enum MenuIds
    {
        audioSettings = 1, saveState, loadState, resetState, // JUCE's own
        backToStart = 100,
        tempoBase = 1000,     // + BPM
        signatureBase = 2000, // + index into signatures
    };

    static constexpr int tempos[] = { 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 174, 180 };
    static constexpr std::pair<int, int> signatures[] = { { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 4 },
                                                          { 6, 8 }, { 7, 8 }, { 12, 8 } };

    void buttonClicked (juce::Button*) override
    {
        juce::PopupMenu tempoMenu;
        for (const int bpm : tempos)
            tempoMenu.addItem (tempoBase + bpm, juce::String (bpm) + " BPM", true,
                               std::abs (transport.getBpm() - bpm) < 0.001);
        juce::PopupMenu signatureMenu;
        for (int i = 0; i < (int) std::size (signatures); ++i)
        {
            const auto [num, den] = signatures[i];
            signatureMenu.addItem (signatureBase + i, juce::String (num) + "/" + juce::String (den), true,
                                   transport.getNumerator() == num && transport.getDenominator() == den);
        }

        juce::PopupMenu m;
        m.addItem (audioSettings, TRANS ("Audio/MIDI Settings..."));
        m.addSeparator();
        m.addSubMenu ("Tempo", tempoMenu);
        m.addSubMenu ("Time signature", signatureMenu);
        m.addItem (backToStart, "Back to the song start");
        m.addSeparator();
        m.addItem (saveState, TRANS ("Save current state..."));
        m.addItem (loadState, TRANS ("Load a saved state..."));
        m.addSeparator();
        m.addItem (resetState, TRANS ("Reset to default state"));

        juce::Component::SafePointer<TransportWindow> safe (this);
        m.showMenuAsync (juce::PopupMenu::Options(), [safe] (int result) {
            if (safe != nullptr && result != 0)
                safe->menuChosen (result);
        });
    }

    void menuChosen (int result)
    {
        if (result >= signatureBase)
        {
            const auto [num, den] = signatures[juce::jlimit (0, (int) std::size (signatures) - 1, result - signatureBase)];
            transport.setTimeSignature (num, den);
        }
        else if (result >= tempoBase)
        {
            transport.setBpm (result - tempoBase);
        }
        else if (result == backToStart)
        {
            transport.rewind();
        }
        else if (result == resetState)
        {
            // A new processor is made: it needs the transport again.
            detachTransport();
            resetToDefaultState();
            attachTransport();
        }
        else
        {
            handleMenuResult (result);
        }
        showTransport();
    }

    // Set under the processor's callback lock: JUCE's player puts in a play
    // head of its own for each block when the processor has none, and takes
    // it out again, all inside that lock.
    void attachTransport()
    {
        if (auto* processor = getAudioProcessor())
        {
            const juce::ScopedLock sl (processor->getCallbackLock());
            processor->setPlayHead (&transport);
        }
    }

    void detachTransport()
    {
        if (auto* processor = getAudioProcessor())
        {
            const juce::ScopedLock sl (processor->getCallbackLock());
            if (processor->getPlayHead() == &transport)
                processor->setPlayHead (nullptr);
        }
    }

    void showTransport()
    {
        playButton.setButtonText ((transport.isPlaying() ? "Stop " : "Play ")
                                  + juce::String (juce::roundToInt (transport.getBpm())) + " "
                                  + juce::String (transport.getNumerator()) + "/"
                                  + juce::String (transport.getDenominator()));
    }

    void restoreTransport()
    {
        if (auto* settings = getPluginHolder()->settings.get())
        {
            transport.setBpm (settings->getDoubleValue ("transportBpm", 120.0));
            transport.setTimeSignature (settings->getIntValue ("transportNumerator", 4),
                                        settings->getIntValue ("transportDenominator", 4));
        }
    }

    void saveTransport()
    {
        if (auto* settings = getPluginHolder()->settings.get())
        {
            settings->setValue ("transportBpm", transport.getBpm());
            settings->setValue ("transportNumerator", transport.getNumerator());
            settings->setValue ("transportDenominator", transport.getDenominator());
        }
    }

    StandaloneTransport transport;
    TransportClock clock { transport };
    juce::TextButton playButton;
};

// SIGTERM (a logout, a session manager) and SIGINT (Ctrl+C in a terminal)
// ask the application to quit as the close button does; the handler only
// notes it, and the message thread acts on it.
volatile std::sig_atomic_t quitSignalled = 0;

extern "C" void noteQuitSignal (int)
{
    quitSignalled = 1;
}

void catchQuitSignals()
{
    struct sigaction action {};
    action.sa_handler = noteQuitSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);
}

// Everything but the window and the signals is as JUCE's own Standalone
// application has it, so its audio settings stay where they were.
class StandaloneApp final : public juce::JUCEApplication,
                            private juce::Timer
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        properties.setStorageParameters (options);
        // A signal while the application starts is acted on once it is up.
        catchQuitSignals();
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        window = std::make_unique<TransportWindow> (getApplicationName(), properties.getUserSettings());
        window->setVisible (true);

        // Again, in place of the SIGINT handler JUCE's message loop put in
        // since, which quits without saving the plug-in's state.
        catchQuitSignals();
        startTimer (50);
    }

    void shutdown() override
    {
        stopTimer();
        // However the application ends, the plug-in's state is saved with
        // the audio settings (the window's holder saves those as it goes).
        if (window != nullptr)
            window->getPluginHolder()->savePluginState();
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->getPluginHolder()->savePluginState();
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    void timerCallback() override
    {
        if (quitSignalled != 0)
        {
            quitSignalled = 0;
            systemRequestedQuit();
        }
    }

    juce::ApplicationProperties properties;
    std::unique_ptr<TransportWindow> window;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}

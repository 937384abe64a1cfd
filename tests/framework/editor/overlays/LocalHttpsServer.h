#pragma once

// The local HTTPS server of https_test_server.py for the tests of the URL fetcher and the update
// check: a certificate made for each run, trusted by curl in these tests only (CurlTestTrust.cpp).

#include <juce_core/juce_core.h>

extern "C" void kavorTestTrustCertificateFile (const char* path);

namespace urltest
{
    /** The local HTTPS server of https_test_server.py, with a certificate made for this run. */
    class LocalHttpsServer
    {
    public:
        LocalHttpsServer()
        {
            // A name of its own: ctest runs each test in its own process, several at once, and two
            // servers sharing a folder would read each other's port and delete each other's log.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("vnl-https-test-" + juce::Uuid().toString(), {}, false);
            folder.createDirectory();

            if (! process.start (juce::StringArray { "python3", VNL_HTTPS_TEST_SERVER, folder.getFullPathName() }, 0))
                return;

            const auto portFile = folder.getChildFile ("port");

            for (int i = 0; i < 600 && ! portFile.existsAsFile(); ++i)
                juce::Thread::sleep (50);

            port = portFile.loadFileAsString().getIntValue();

            if (port > 0)
                kavorTestTrustCertificateFile (folder.getChildFile ("certificate.pem").getFullPathName().toRawUTF8());
        }

        ~LocalHttpsServer()
        {
            process.kill();
            kavorTestTrustCertificateFile (nullptr);
            folder.deleteRecursively();
        }

        bool isUp() const { return port > 0; }

        /** Where it listens, as a host with its port. */
        juce::String host() const
        {
            return "127.0.0.1:" + juce::String (port);
        }

        juce::URL url (const juce::String& path) const
        {
            return juce::URL ("https://" + host() + path);
        }

        /** What /api/version.php answers from now on (by default 1.0.5 with status 200). */
        void setVersionReply (const juce::String& body, int status = 200) const
        {
            folder.getChildFile ("version_reply").replaceWithText (body);
            folder.getChildFile ("version_status").replaceWithText (juce::String (status));
        }

        /** While on, /api/version.php holds its reply back for a minute. */
        void setVersionStall (bool shouldStall) const
        {
            const auto flag = folder.getChildFile ("version_stall");

            if (shouldStall)
                flag.create();
            else
                flag.deleteFile();
        }

        juce::StringArray requests() const
        {
            juce::StringArray lines;
            lines.addLines (folder.getChildFile ("requests.log").loadFileAsString());
            lines.removeEmptyStrings();
            return lines;
        }

    private:
        juce::File folder;
        juce::ChildProcess process;
        int port = 0;
    };

    /** A port on 127.0.0.1 where nothing listens. */
    inline int refusedPort()
    {
        juce::StreamingSocket socket;
        socket.createListener (0, "127.0.0.1");
        const auto port = socket.getBoundPort();
        socket.close();
        return port;
    }
}

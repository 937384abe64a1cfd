// A front for libcurl that only the URL fetcher's tests load: it carries libcurl's own soname
// "libcurl.so", so JUCE's lazy load of that name finds it already in the process, and it hands
// every new curl handle the test server's certificate as the CA to trust. Certificate checking
// stays on: the tests reach a local HTTPS server with a certificate made for them, nothing else.
#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace
{
    std::mutex trustLock;
    std::string trustedCertificateFile;
}

extern "C" __attribute__ ((visibility ("default"))) void kavorTestTrustCertificateFile (const char* path)
{
    const std::lock_guard<std::mutex> lock (trustLock);
    trustedCertificateFile = path != nullptr ? path : "";
}

extern "C" __attribute__ ((visibility ("default"))) CURL* curl_easy_init()
{
    using Init = CURL* (*)();
    static const auto realInit = reinterpret_cast<Init> (dlsym (RTLD_NEXT, "curl_easy_init"));

    auto* handle = realInit != nullptr ? realInit() : nullptr;

    if (handle != nullptr)
    {
        const std::lock_guard<std::mutex> lock (trustLock);

        if (! trustedCertificateFile.empty())
            curl_easy_setopt (handle, CURLOPT_CAINFO, trustedCertificateFile.c_str());
    }

    return handle;
}

/*
 * Tables tarn::HttpTransfer::mayRedirect. From https, only https targets pass; from http, either
 * http or https passes. Any other scheme, a scheme-relative target or an empty one is refused.
 */
#include "update/HttpTransfer.h"

#include <gtest/gtest.h>

TEST (HttpTransfer, ARedirectNeverLeavesHttpsAndNeverLeavesTheWeb)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool allowed;
    };

    // Mixed-case schemes such as "HTTPS" and "HTTP" are judged the same as lower case. An ftp
    // source is refused even when it points to an http target.
    const Case cases[] = {
        { "https://updates.example.com/a.zip", "https://cdn.example.net/a.zip", true },
        { "https://updates.example.com/a.zip", "http://cdn.example.net/a.zip", false },
        { "https://updates.example.com/a.zip", "http://updates.example.com/a.zip", false },
        { "HTTPS://updates.example.com/a.zip", "http://cdn.example.net/a.zip", false },
        { "https://updates.example.com/a.zip", "HTTP://cdn.example.net/a.zip", false },
        { "https://updates.example.com/a.zip", "HTTPS://cdn.example.net/a.zip", true },
        { "http://updates.example.com/a.zip", "https://cdn.example.net/a.zip", true },
        { "http://updates.example.com/a.zip", "http://cdn.example.net/a.zip", true },
        { "http://updates.example.com/a.zip", "ftp://cdn.example.net/a.zip", false },
        { "https://updates.example.com/a.zip", "ftps://cdn.example.net/a.zip", false },
        { "http://updates.example.com/a.zip", "file:///etc/passwd", false },
        { "https://updates.example.com/a.zip", "//cdn.example.net/a.zip", false },
        { "ftp://updates.example.com/a.zip", "http://cdn.example.net/a.zip", false },
        { "http://updates.example.com/a.zip", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.from) + " -> " + c.to);
        EXPECT_EQ (tarn::HttpTransfer::mayRedirect (c.from, c.to), c.allowed);
    }
}

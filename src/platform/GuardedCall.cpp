// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuardedCall.h"

#include <utility>

namespace quilmo::platform {

namespace {

std::function<void(const std::exception&)>& errorHandler()
{
    static std::function<void(const std::exception&)> handler;
    return handler;
}

} // namespace

void guardedCall(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        if (errorHandler())
            errorHandler()(error);
    }
}

void setGuardedCallErrorHandler(std::function<void(const std::exception&)> handler)
{
    errorHandler() = std::move(handler);
}

} // namespace quilmo::platform

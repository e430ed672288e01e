// Text messages and e-mail messages with their collections.
#pragma once

#include "messages/Message.h"
#include "messages/MsgEmail.h"

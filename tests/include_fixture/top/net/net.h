#pragma once

void NetPoll();

#pragma once

// Stand-ins for the phone's services live in this folder.

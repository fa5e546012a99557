# Calibrating a user image by hand.
ksv_add_test(imagery_calibration_test SOURCES calibration_test.cpp LIBS imagery)

import type { Food } from '../../nutrition/records';
import { ConfirmRemovalDialog } from './ConfirmRemovalDialog';

export interface DeleteFoodDialogProps {
  food: Food;
  onConfirm: () => void;
  onClose: () => void;
  /** Where focus goes once the food's row, and with it the "Delete" that opened this, is gone. */
  fallbackFocus: () => HTMLElement | null | undefined;
}

/** Asks before a food leaves the database. */
export function DeleteFoodDialog({ food, onConfirm, onClose, fallbackFocus }: DeleteFoodDialogProps) {
  return (
    <ConfirmRemovalDialog
      title="Confirm Delete"
      question={
        <>
          Are you sure you want to delete <strong>{food.name}</strong>?
        </>
      }
      confirmText="Delete"
      onConfirm={onConfirm}
      onClose={onClose}
      fallbackFocus={fallbackFocus}
    />
  );
}

import type { Food } from '../../nutrition/records';

export interface DeleteFoodDialogProps {
  food: Food;
  onConfirm: () => void;
  onClose: () => void;
}

/** Asks before a food leaves the database; the backdrop and Escape deliberately do nothing. */
export function DeleteFoodDialog({ food, onConfirm, onClose }: DeleteFoodDialogProps) {
  return (
    <div className="modal-overlay">
      <div className="modal-content">
        <div className="modal-header">
          <h2>Confirm Delete</h2>
          <button className="close-button" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="modal-body">
          <p>
            Are you sure you want to delete <strong>{food.name}</strong>?
          </p>
        </div>
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="delete-confirm-button" onClick={onConfirm}>
            Delete
          </button>
        </div>
      </div>
    </div>
  );
}
